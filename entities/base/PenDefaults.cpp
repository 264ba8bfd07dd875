#include "base/PenDefaults.h"

#include "SettingsStore.h"

namespace {

PenDefaults g_penDefaults;
uint64_t g_nPenGeneration = 0; // the store's generations start at 1: 0 is "never read"

PenDefaults ReadPenDefaults()
{
    CSettingsStore& store = CSettingsStore::Instance();
    PenDefaults pen;
    uint32_t value = 0;
    if (store.GetDword(kPenSettingsKey, "Color", value))
        pen.m_crColor = value;
    if (store.GetDword(kPenSettingsKey, "Line Style", value))
        pen.m_nLineStyle = static_cast<int>(value);
    if (store.GetDword(kPenSettingsKey, "Line Weight", value))
        pen.m_nLineWeight = static_cast<int>(value);
    return pen;
}

} // namespace

const PenDefaults& GetPenDefaults()
{
    const uint64_t generation = CSettingsStore::Instance().Generation();
    if (generation != g_nPenGeneration) {
        g_penDefaults = ReadPenDefaults();
        g_nPenGeneration = generation;
    }
    return g_penDefaults;
}
