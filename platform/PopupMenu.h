// Pop-up menus: a menu of command items, separators and sub-menus, built from a program's menu
// table, changed item by item through the command id, and shown at a screen point until the user
// chooses an item or leaves the menu. Showing goes through a handler that a test replaces, so that
// a test answers in the user's place (CPopupMenuCapture) and no test waits for a person.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

class CMenu {
public:
    // One entry of a menu: a command item (id not 0), a separator (id 0, no sub-menu, no text) or
    // a sub-menu (a sub-menu set; id 0).
    struct Item {
        unsigned id = 0;
        std::string text; // UTF-8; a tab separates the shortcut shown on the right
        bool checked = false;
        bool enabled = true;
        std::shared_ptr<CMenu> sub;
        bool IsSeparator() const { return id == 0 && !sub; }
    };

    CMenu() = default;
    // A copy holds copies of the sub-menus, so changing one leaves the other as it was.
    CMenu(const CMenu& src);
    CMenu& operator=(const CMenu& src);

    // Appends a command item, a separator (id 0, empty text) or a new empty sub-menu, which is
    // answered.
    void AppendItem(unsigned id, const std::string& text);
    void AppendSeparator();
    CMenu* AppendSubMenu(const std::string& text);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& Items() const { return m_items; }
    // The sub-menu at the position; null for a command item, a separator or a position outside.
    CMenu* GetSubMenu(int position) const;

    // The item of the command in this menu or, depth first, in its sub-menus; null when none has
    // it. The changes below find their item the same way and answer false when there is none.
    const Item* FindItem(unsigned id) const;
    bool DeleteItem(unsigned id);
    bool CheckItem(unsigned id, bool checked);
    bool EnableItem(unsigned id, bool enabled);
    bool SetItemText(unsigned id, const std::string& text);
    // The command ids of the menu's items and its sub-menus', depth first.
    std::vector<unsigned> CommandIds() const;

    // Shows the menu at the screen point (x, y), left-aligned, owned by owner (may be null), and
    // answers the id of the item chosen, 0 when the menu was left without a choice. Returns when
    // the menu has closed. Without a screen a person looks at (the offscreen and minimal
    // platforms) nothing is shown and 0 answered.
    unsigned Track(int x, int y, QWidget* owner) const;

    // A widget showing the menu (items carry their command id as data), for the default showing
    // and for pictures of a menu; the caller owns it.
    QMenu* CreateWidget(QWidget* parent) const;

private:
    Item* Find(unsigned id, CMenu** holder);

    std::vector<Item> m_items;
};

// What a test installs in the user's place: it gets the menu and the screen point and answers
// the id chosen (0: none).
using PopupMenuHandler = std::function<unsigned(const CMenu& menu, int x, int y)>;

// Replaces the handler that shows pop-up menus and answers the old one; an empty handler restores
// the default (the menu shown on the screen).
PopupMenuHandler SetPopupMenuHandler(PopupMenuHandler handler);

// For tests: answers every pop-up menu shown, for as long as it lives, and keeps a copy of each
// menu with the screen point where it was asked for. The answer is m_nReply, or what m_chooser
// answers when it is set.
class CPopupMenuCapture {
public:
    explicit CPopupMenuCapture(unsigned reply = 0);
    ~CPopupMenuCapture();
    CPopupMenuCapture(const CPopupMenuCapture&) = delete;
    CPopupMenuCapture& operator=(const CPopupMenuCapture&) = delete;

    struct Shown {
        CMenu menu;
        int x = 0;
        int y = 0;
    };
    std::vector<Shown> m_shown;
    unsigned m_nReply;
    std::function<unsigned(const CMenu& menu, int x, int y)> m_chooser;

private:
    PopupMenuHandler m_previous;
};
