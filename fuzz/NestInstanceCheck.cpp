// The lay engine's instance files: a refused file is refused with a message; an accepted one passes
// its own check again unchanged and, when small enough for a quick lay, is laid on a tiny iteration
// budget into a lay that the independent overlap check finds sound. Two top-level keys the reader
// ignores let an input choose how it is laid: "gap" (used when it is a number from 0 to the fabric
// width) and "threads" (2 for a team of two threads, else 1); a step budget keeps either deterministic.
#include "ReaderChecks.h"

#include "InstanceReader.h"
#include "LayVerifier.h"
#include "Nester.h"

#include <nlohmann/json.hpp>

#include <cmath>

std::string CheckNestInstance(const uint8_t* data, size_t size)
{
    nest::CNestInstance instance;
    try {
        instance = nest::CInstanceReader::ReadText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const nest::CNestError& e) {
        return std::string(e.what()).empty() ? "refused without a message" : "";
    }
    nest::CNestInstance again = instance;
    try {
        again.Validate();
    } catch (const nest::CNestError& e) {
        return std::string("an accepted instance fails its own check: ") + e.what();
    }
    long copies = 0, points = 0;
    for (size_t i = 0; i < instance.m_items.size(); ++i) {
        if (again.m_items[i].m_outline.size() != instance.m_items[i].m_outline.size())
            return "checking an accepted instance again changes an outline";
        copies += instance.m_items[i].m_demand;
        points += static_cast<long>(instance.m_items[i].m_outline.size() * instance.m_items[i].m_angles.size());
    }
    if (copies > 20 || points > 2000)
        return {};
    nest::CNestOptions options;
    options.m_seconds = 600; // the budget ends it
    options.m_iterations = 2;
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_object()) {
        if (auto gap = j.find("gap"); gap != j.end() && gap->is_number()) {
            const double g = gap->get<double>();
            if (std::isfinite(g) && g >= 0 && g <= instance.m_stripWidth)
                options.m_gap = g;
        }
        if (auto threads = j.find("threads"); threads != j.end() && threads->is_number_integer() && *threads == 2)
            options.m_threads = 2;
    }
    nest::CLayResult lay;
    try {
        lay = nest::CNester::Nest(instance, options);
    } catch (const nest::CNestError& e) {
        // The engine refuses some instances the reader accepts (an outline that cannot be widened for
        // the gap): a refusal with a message, like the reader's.
        return std::string(e.what()).empty() ? "refused without a message" : "";
    }
    const std::vector<std::string> faults = nest::CLayVerifier::Check(instance, lay, options.m_gap);
    return faults.empty() ? "" : "the lay fails the overlap check: " + faults.front();
}
