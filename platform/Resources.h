// Resources that shared code loads by id: string resources and bitmap resources. Each program
// keeps its own tables and installs loaders for them at start-up; without a loader, or for an id
// the loader does not know, a string is empty and a bitmap cannot be loaded.
#pragma once

#include <functional>
#include <string>

class CBitmap;

using StringResourceLoader = std::function<std::string(unsigned id)>;
using BitmapResourceLoader = std::function<bool(unsigned id, CBitmap& bitmap)>;

// Each answers the loader it replaces.
StringResourceLoader SetStringResourceLoader(StringResourceLoader loader);
BitmapResourceLoader SetBitmapResourceLoader(BitmapResourceLoader loader);

// The string resource's UTF-8 text; empty when there is none.
std::string LoadResourceString(unsigned id);
// Loads the bitmap resource at its natural size; false when there is none.
bool LoadResourceBitmap(unsigned id, CBitmap& bitmap);
