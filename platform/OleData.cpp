#include "OleData.h"

#include "TextCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

const char kCfTextMimeType[] = "application/x-kest-cf-text";

namespace {

DragDropHandler& CurrentDragHandler()
{
    static DragDropHandler handler;
    return handler;
}

ClipboardBlockWriter& CurrentBlockWriter()
{
    static ClipboardBlockWriter writer;
    return writer;
}

// The text of a CF_TEXT block: the bytes before its first NUL.
std::string BlockText(const std::string& block)
{
    const size_t nul = block.find('\0');
    return nul == std::string::npos ? block : block.substr(0, nul);
}

std::optional<std::string> ReadMime(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    if (data->hasFormat(kCfTextMimeType)) {
        const QByteArray bytes = data->data(kCfTextMimeType);
        std::string block(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (block.empty() || block.back() != '\0')
            block.push_back('\0');
        return block;
    }
    if (data->hasText()) {
        std::string block = Utf8ToGb(data->text().toStdString());
        block.push_back('\0');
        return block;
    }
    return std::nullopt;
}

} // namespace

bool COleDataSource::CacheGlobalData(unsigned format, std::string block)
{
    if (format != CF_TEXT)
        return false;
    m_text = std::move(block);
    return true;
}

QMimeData* COleDataSource::MakeMimeData() const
{
    auto* data = new QMimeData;
    if (m_text) {
        data->setData(kCfTextMimeType, QByteArray(m_text->data(), static_cast<qsizetype>(m_text->size())));
        data->setText(QString::fromStdString(GbToUtf8(BlockText(*m_text))));
    }
    return data;
}

void COleDataSource::SetClipboard() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(MakeMimeData());
}

unsigned COleDataSource::DoDragDrop(QWidget* source, unsigned allowedEffects) const
{
    if (const DragDropHandler& handler = CurrentDragHandler())
        return handler(source, *this, allowedEffects);
    if (!source)
        return DROPEFFECT_NONE;
    auto* drag = new QDrag(source);
    drag->setMimeData(MakeMimeData());
    Qt::DropActions actions;
    if (allowedEffects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (allowedEffects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    const Qt::DropAction done = drag->exec(actions, Qt::MoveAction);
    if (done == Qt::MoveAction)
        return DROPEFFECT_MOVE;
    if (done == Qt::CopyAction)
        return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

bool COleDataObject::AttachClipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    m_text = clipboard ? ReadMime(clipboard->mimeData()) : std::nullopt;
    return m_text.has_value();
}

void COleDataObject::Attach(const QMimeData* data)
{
    m_text = ReadMime(data);
}

bool COleDataObject::GetGlobalData(unsigned format, std::string* block) const
{
    if (!IsDataAvailable(format) || !block)
        return false;
    *block = *m_text;
    return true;
}

DragDropHandler SetDragDropHandler(DragDropHandler handler)
{
    DragDropHandler old = std::move(CurrentDragHandler());
    CurrentDragHandler() = std::move(handler);
    return old;
}

bool SetClipboardBlock(const std::string& mimeType, std::string_view bytes)
{
    if (const ClipboardBlockWriter& writer = CurrentBlockWriter())
        return writer(mimeType, bytes);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || mimeType.empty())
        return false;
    const QByteArray block(bytes.data(), static_cast<qsizetype>(bytes.size()));
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mimeType), block);
    clipboard->setMimeData(data);
    // The window system may not have taken the data (another program holds the clipboard): only
    // what reads back counts as placed.
    const QMimeData* now = clipboard->mimeData();
    return now && now->hasFormat(QString::fromStdString(mimeType)) &&
           now->data(QString::fromStdString(mimeType)) == block;
}

std::optional<std::string> GetClipboardBlock(const std::string& mimeType)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString type = QString::fromStdString(mimeType);
    if (!data || mimeType.empty() || !data->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = data->data(type);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool IsClipboardBlockAvailable(const std::string& mimeType)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && !mimeType.empty() && data->hasFormat(QString::fromStdString(mimeType));
}

ClipboardBlockWriter SetClipboardBlockWriter(ClipboardBlockWriter writer)
{
    ClipboardBlockWriter old = std::move(CurrentBlockWriter());
    CurrentBlockWriter() = std::move(writer);
    return old;
}
