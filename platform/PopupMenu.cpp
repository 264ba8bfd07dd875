#include "PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <utility>

namespace {

PopupMenuHandler& InstalledPopupMenuHandler()
{
    static PopupMenuHandler handler;
    return handler;
}

// The menu on the screen until it closes; the id of the action chosen.
unsigned ShowOnScreen(const CMenu& menu, int x, int y, QWidget* owner)
{
    // Without a screen that a person looks at (no widget application, or the offscreen and
    // minimal platforms) nobody can choose: the menu is left at once.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return 0;
    // The owner may go while the menu shows (its window closed from elsewhere): the menu is not
    // its child, so it is deleted here whatever happens to the owner.
    std::unique_ptr<QMenu> widget(menu.CreateWidget(nullptr));
    QPointer<QWidget> guard(owner);
    QAction* chosen = widget->exec(QPoint(x, y));
    if (!chosen || (owner && !guard))
        return 0;
    return chosen->data().toUInt();
}

} // namespace

CMenu::CMenu(const CMenu& src)
{
    *this = src;
}

CMenu& CMenu::operator=(const CMenu& src)
{
    if (this == &src)
        return *this;
    std::vector<Item> items = src.m_items;
    for (Item& item : items)
        if (item.sub)
            item.sub = std::make_shared<CMenu>(*item.sub);
    m_items = std::move(items);
    return *this;
}

void CMenu::AppendItem(unsigned id, const std::string& text)
{
    Item item;
    item.id = id;
    item.text = id ? text : std::string();
    m_items.push_back(std::move(item));
}

void CMenu::AppendSeparator()
{
    m_items.push_back(Item{});
}

CMenu* CMenu::AppendSubMenu(const std::string& text)
{
    Item item;
    item.text = text;
    item.sub = std::make_shared<CMenu>();
    m_items.push_back(item);
    return item.sub.get();
}

CMenu* CMenu::GetSubMenu(int position) const
{
    if (position < 0 || position >= GetItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(position)].sub.get();
}

CMenu::Item* CMenu::Find(unsigned id, CMenu** holder)
{
    if (id == 0)
        return nullptr;
    for (Item& item : m_items) {
        if (item.sub) {
            if (Item* found = item.sub->Find(id, holder))
                return found;
        } else if (item.id == id) {
            if (holder)
                *holder = this;
            return &item;
        }
    }
    return nullptr;
}

const CMenu::Item* CMenu::FindItem(unsigned id) const
{
    return const_cast<CMenu*>(this)->Find(id, nullptr);
}

bool CMenu::DeleteItem(unsigned id)
{
    CMenu* holder = nullptr;
    Item* item = Find(id, &holder);
    if (!item)
        return false;
    holder->m_items.erase(holder->m_items.begin() + (item - holder->m_items.data()));
    return true;
}

bool CMenu::CheckItem(unsigned id, bool checked)
{
    Item* item = Find(id, nullptr);
    if (item)
        item->checked = checked;
    return item != nullptr;
}

bool CMenu::EnableItem(unsigned id, bool enabled)
{
    Item* item = Find(id, nullptr);
    if (item)
        item->enabled = enabled;
    return item != nullptr;
}

bool CMenu::SetItemText(unsigned id, const std::string& text)
{
    Item* item = Find(id, nullptr);
    if (item)
        item->text = text;
    return item != nullptr;
}

std::vector<unsigned> CMenu::CommandIds() const
{
    std::vector<unsigned> ids;
    for (const Item& item : m_items) {
        if (item.sub) {
            const std::vector<unsigned> inner = item.sub->CommandIds();
            ids.insert(ids.end(), inner.begin(), inner.end());
        } else if (item.id) {
            ids.push_back(item.id);
        }
    }
    return ids;
}

unsigned CMenu::Track(int x, int y, QWidget* owner) const
{
    if (InstalledPopupMenuHandler())
        return InstalledPopupMenuHandler()(*this, x, y);
    return ShowOnScreen(*this, x, y, owner);
}

QMenu* CMenu::CreateWidget(QWidget* parent) const
{
    auto* widget = new QMenu(parent);
    for (const Item& item : m_items) {
        const QString text = QString::fromStdString(item.text);
        if (item.sub) {
            QMenu* sub = item.sub->CreateWidget(widget);
            sub->setTitle(text);
            widget->addMenu(sub);
        } else if (item.IsSeparator()) {
            widget->addSeparator();
        } else {
            // The shortcut after the tab is shown on the right, as the menu bar shows it.
            QAction* action = widget->addAction(text.section('\t', 0, 0));
            if (text.contains('\t'))
                action->setShortcut(QKeySequence(text.section('\t', 1)));
            action->setData(item.id);
            action->setEnabled(item.enabled);
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
    return widget;
}

PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler)
{
    return std::exchange(InstalledPopupMenuHandler(), std::move(handler));
}

CPopupMenuCapture::CPopupMenuCapture(unsigned reply) : m_nReply(reply)
{
    m_previous = SetPopupMenuHandler([this](const CMenu& menu, int x, int y) {
        m_shown.push_back({menu, x, y});
        return m_chooser ? m_chooser(menu, x, y) : m_nReply;
    });
}

CPopupMenuCapture::~CPopupMenuCapture()
{
    SetPopupMenuHandler(std::move(m_previous));
}
