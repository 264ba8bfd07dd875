#include "Resources.h"

#include "Bitmap.h"

#include <utility>

namespace {

StringResourceLoader& StringLoader()
{
    static StringResourceLoader loader;
    return loader;
}

BitmapResourceLoader& BitmapLoader()
{
    static BitmapResourceLoader loader;
    return loader;
}

} // namespace

StringResourceLoader SetStringResourceLoader(StringResourceLoader loader)
{
    return std::exchange(StringLoader(), std::move(loader));
}

BitmapResourceLoader SetBitmapResourceLoader(BitmapResourceLoader loader)
{
    return std::exchange(BitmapLoader(), std::move(loader));
}

std::string LoadResourceString(unsigned id)
{
    return StringLoader() ? StringLoader()(id) : std::string();
}

bool LoadResourceBitmap(unsigned id, CBitmap& bitmap)
{
    bitmap.DeleteObject();
    return BitmapLoader() && BitmapLoader()(id, bitmap) && bitmap.IsCreated();
}
