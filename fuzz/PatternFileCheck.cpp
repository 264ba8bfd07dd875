#include "CheckSupport.h"
#include "ReaderChecks.h"

#include "File.h"
#include "base/DrawObj.h"
#include "lines/DrawLine.h"
#include "lines/DrawPoint.h"
#include "store/EditRecord.h"
#include "store/PatternData.h"

#include <stdexcept>
#include <vector>

namespace {

// One step of the undo chain: the record, its two lists and the records of the entities it owns.
struct Step {
    const CEditRecord* record = nullptr;
    std::vector<const CDrawObj*> added;
    std::vector<const CDrawObj*> removed;
    std::vector<std::vector<uint8_t>> removedRecords;

    bool operator==(const Step&) const = default;
};

// What a store shows of itself: its pattern data, its note, its entities, its selection and its
// undo chain.
struct Snapshot {
    std::vector<uint8_t> data;
    std::string note;
    std::vector<const CDrawObj*> objects;
    std::vector<Step> chain;
    const CEditRecord* current = nullptr;
    std::vector<const CDrawObj*> selected;
    int picked = 0;

    bool operator==(const Snapshot&) const = default;
};

std::vector<uint8_t> PatternBytes(CPatternData& doc, const std::string* note)
{
    CMemFile file;
    doc.WritePatternData(&file, 1);
    if (note)
        file.WriteString(*note);
    return file.Data();
}

Snapshot Take(CPatternData& doc, const std::string& note)
{
    Snapshot s;
    s.data = PatternBytes(doc, &note); // compacts the array first, so the pointers below are stable
    s.note = note;
    for (int i = 0; i < doc.GetObjectCount(); ++i)
        s.objects.push_back(doc.GetObjectAt(i));
    s.current = doc.GetUndoCurrent();
    const CEditRecord* head = s.current;
    while (head->Prev)
        head = head->Prev;
    for (const CEditRecord* r = head; r; r = r->Next) {
        Step step{r, {r->Added.begin(), r->Added.end()}, {r->Removed.begin(), r->Removed.end()}, {}};
        for (CDrawObj* obj : r->Removed)
            step.removedRecords.push_back(check::SavedRecord(*obj));
        s.chain.push_back(std::move(step));
    }
    for (int i = 0; i < doc.GetSelectionCount(); ++i)
        s.selected.push_back(doc.GetSelectedAt(i));
    s.picked = doc.GetPickedCount();
    return s;
}

// A document with work in it: two entities, a step that can be redone, a selection and a note.
void FillDocument(CPatternData& doc)
{
    doc.AddObject(new CDrawPoint(3.0f, 4.0f));
    doc.AddObject(new CDrawLine(0.0f, 0.0f, 30.0f, 40.0f));
    doc.AddObject(new CDrawLine(1.0f, 1.0f, 2.0f, 2.0f));
    doc.Undo();
    CDrawObj* first = doc.GetObjectAt(0);
    doc.AddToSelection(&first, 1, false, false);
}

std::string CheckPatternData(const uint8_t* data, size_t size, bool withNote)
{
    CPatternData doc;
    FillDocument(doc);
    std::string note = "note kept before the read";
    const Snapshot before = Take(doc, note);

    CMemFile file(data, size);
    bool accepted = false;
    std::string fault = check::Escaped("reading pattern data", [&] {
        try {
            doc.ReadPatternData(&file, withNote ? &note : nullptr);
            accepted = true;
        } catch (const CFileException&) {
            // Refused with the file exception: the caller shows a message.
        }
    });
    if (!fault.empty())
        return fault;

    if (!accepted) {
        if (!(Take(doc, note) == before))
            return "a refused file changed the store, its undo chain, its selection or the note";
        // The chain still works: the step that was undone comes back.
        const int count = doc.GetObjectCount();
        if (!doc.Redo() || doc.GetObjectCount() != count + 1)
            return "after a refused file the undone step cannot be redone";
        return {};
    }

    if (withNote && file.GetPosition() != size)
        return "an accepted pattern file leaves " + std::to_string(size - file.GetPosition()) +
               " bytes after its note unread";
    if (doc.GetUndoCurrent()->Prev || doc.GetUndoCurrent()->Next || doc.GetSelectionCount() != 0 ||
        doc.GetPickedCount() != 0)
        return "an accepted file leaves the old undo chain, selection or pick stack";

    const std::string* keptNote = withNote ? &note : nullptr;
    const std::vector<uint8_t> saved = PatternBytes(doc, keptNote);
    CPatternData reread;
    std::string rereadNote;
    CMemFile again(saved);
    fault = check::Escaped("reading saved pattern data", [&] {
        try {
            reread.ReadPatternData(&again, withNote ? &rereadNote : nullptr);
        } catch (const CFileException& e) {
            throw std::runtime_error(std::string("refused: ") + e.what());
        }
    });
    if (!fault.empty())
        return "a saved document does not read back: " + fault;
    if (PatternBytes(reread, withNote ? &rereadNote : nullptr) != saved)
        return "a saved document reads back different";
    return {};
}

} // namespace

std::string CheckPatternFile(const uint8_t* data, size_t size)
{
    return CheckPatternData(data, size, true);
}

std::string CheckAutosaveFile(const uint8_t* data, size_t size)
{
    return CheckPatternData(data, size, false);
}
