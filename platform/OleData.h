// Data handed between windows and programs: through the clipboard and by drag and drop. A data
// source holds blocks by clipboard format; a data object reads them from the clipboard or from a
// drop. The only format the programs exchange this way is CF_TEXT: GB18030 bytes ending with one
// NUL. On the clipboard and in drags it travels under a MIME type of its own with the same bytes,
// and as plain text (UTF-8) for other programs; plain text from other programs reads as CF_TEXT.
// A program's own registered formats travel on the clipboard alone, as a block of bytes under the
// format's MIME type (the clipboard block functions at the end).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QMimeData;
class QWidget;

enum ClipboardFormat : unsigned { CF_TEXT = 1 };

enum DropEffect : unsigned {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
};

// The MIME type that carries CF_TEXT's bytes unchanged.
extern const char kCfTextMimeType[];

class COleDataSource {
public:
    // Keeps the block as the data of the format (CF_TEXT only; other formats are refused).
    bool CacheGlobalData(unsigned format, std::string block);
    void Empty() { m_text.reset(); }
    bool IsDataAvailable(unsigned format) const { return format == CF_TEXT && m_text.has_value(); }
    const std::optional<std::string>& TextBlock() const { return m_text; }

    // A new QMimeData with the blocks (the caller owns it).
    QMimeData* MakeMimeData() const;
    // Puts the data on the clipboard.
    void SetClipboard() const;
    // Runs a drag of the data from the source window; answers the effect the drop took
    // (DROPEFFECT_NONE when it was cancelled or refused).
    unsigned DoDragDrop(QWidget* source, unsigned allowedEffects) const;

private:
    std::optional<std::string> m_text;
};

class COleDataObject {
public:
    // Reads what the clipboard holds now; false when it holds nothing this program can read.
    bool AttachClipboard();
    // Reads a drop's data (kept as a copy; the data may go afterwards).
    void Attach(const QMimeData* data);
    // Sets the CF_TEXT block directly (what a drop carries between two windows of the program).
    void AttachText(std::string block) { m_text = std::move(block); }
    bool IsDataAvailable(unsigned format) const { return format == CF_TEXT && m_text.has_value(); }
    // The block of the format, NUL included; false when there is none.
    bool GetGlobalData(unsigned format, std::string* block) const;

private:
    std::optional<std::string> m_text;
};

// Runs drags: the source window, the data, the effects allowed; answers the effect of the drop.
using DragDropHandler = std::function<unsigned(QWidget* source, const COleDataSource& data, unsigned allowedEffects)>;

// Replaces the handler that runs drags and answers the old one; an empty handler restores the
// default (a drag with the window system's drag and drop).
DragDropHandler SetDragDropHandler(DragDropHandler handler);

// ---- Blocks of registered formats on the clipboard ----
//
// The window system's clipboard holds one set of data at a time: placing a block replaces all that
// the clipboard held, text of other programs included.

// Places the bytes on the clipboard under mimeType; answers whether the clipboard holds exactly
// them afterwards (false: the clipboard did not take them).
bool SetClipboardBlock(const std::string& mimeType, std::string_view bytes);
// The bytes under mimeType on the clipboard now, nothing when it holds none.
std::optional<std::string> GetClipboardBlock(const std::string& mimeType);
// Whether the clipboard holds data under mimeType.
bool IsClipboardBlockAvailable(const std::string& mimeType);

// Places a block on the clipboard and answers whether the clipboard took it.
using ClipboardBlockWriter = std::function<bool(const std::string& mimeType, std::string_view bytes)>;
// Replaces what places blocks on the clipboard (tests make the clipboard refuse them) and answers
// the old writer; an empty writer restores the default.
ClipboardBlockWriter SetClipboardBlockWriter(ClipboardBlockWriter writer);
