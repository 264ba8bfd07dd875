#include "PopupMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace popupmenutest {

// A menu of two command items, a separator, a sub-menu of two items and a last command item.
CMenu SampleMenu()
{
    CMenu menu;
    menu.AppendItem(10, "移动");
    menu.AppendItem(11, "旋转");
    menu.AppendSeparator();
    CMenu* sub = menu.AppendSubMenu("块");
    sub->AppendItem(20, "块保存");
    sub->AppendItem(21, "块替换");
    menu.AppendItem(12, "属性");
    return menu;
}

std::vector<std::string> Texts(const CMenu& menu)
{
    std::vector<std::string> out;
    for (const CMenu::Item& item : menu.Items())
        out.push_back(item.IsSeparator() ? "-" : item.text);
    return out;
}

} // namespace popupmenutest

using popupmenutest::SampleMenu;
using popupmenutest::Texts;

TEST(PopupMenu, ItemsAreFoundAndChangedByCommandInSubMenusToo)
{
    CMenu menu = SampleMenu();
    EXPECT_EQ(menu.CommandIds(), (std::vector<unsigned>{10, 11, 20, 21, 12}));
    ASSERT_NE(menu.GetSubMenu(3), nullptr);
    EXPECT_EQ(menu.GetSubMenu(0), nullptr);
    EXPECT_EQ(menu.GetSubMenu(2), nullptr);
    EXPECT_EQ(menu.GetSubMenu(5), nullptr);
    EXPECT_EQ(menu.GetSubMenu(-1), nullptr);

    EXPECT_TRUE(menu.CheckItem(21, true));
    EXPECT_TRUE(menu.EnableItem(12, false));
    EXPECT_TRUE(menu.SetItemText(11, "旋转(R)"));
    EXPECT_TRUE(menu.FindItem(21)->checked);
    EXPECT_FALSE(menu.FindItem(20)->checked);
    EXPECT_FALSE(menu.FindItem(12)->enabled);
    EXPECT_EQ(menu.FindItem(11)->text, "旋转(R)");

    // Deleting by command takes the item from the menu that holds it, the sub-menu's too.
    EXPECT_TRUE(menu.DeleteItem(20));
    EXPECT_TRUE(menu.DeleteItem(10));
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"旋转(R)", "-", "块", "属性"}));
    EXPECT_EQ(Texts(*menu.GetSubMenu(2)), (std::vector<std::string>{"块替换"}));

    // An id no item has changes nothing; 0 is never an item's id (separators, sub-menus).
    for (unsigned id : {0u, 20u, 99u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(menu.FindItem(id), nullptr);
        EXPECT_FALSE(menu.DeleteItem(id));
        EXPECT_FALSE(menu.CheckItem(id, true));
        EXPECT_FALSE(menu.EnableItem(id, true));
        EXPECT_FALSE(menu.SetItemText(id, "x"));
    }
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"旋转(R)", "-", "块", "属性"}));
}

TEST(PopupMenu, ACopyOwnsItsSubMenus)
{
    CMenu menu = SampleMenu();
    CMenu copy = menu;
    copy.DeleteItem(21);
    copy.CheckItem(20, true);
    EXPECT_EQ(Texts(*menu.GetSubMenu(3)), (std::vector<std::string>{"块保存", "块替换"}));
    EXPECT_FALSE(menu.FindItem(20)->checked);
    EXPECT_EQ(Texts(*copy.GetSubMenu(3)), (std::vector<std::string>{"块保存"}));
}

TEST(PopupMenu, ACaptureAnswersInTheUsersPlaceAndKeepsWhatWasShown)
{
    {
        CPopupMenuCapture capture(11);
        CMenu menu = SampleMenu();
        EXPECT_EQ(menu.Track(120, 80, nullptr), 11u);
        // The capture keeps the menu as it was shown, not as it is changed afterwards.
        menu.DeleteItem(10);
        ASSERT_EQ(capture.m_shown.size(), 1u);
        EXPECT_EQ(capture.m_shown[0].x, 120);
        EXPECT_EQ(capture.m_shown[0].y, 80);
        EXPECT_NE(capture.m_shown[0].menu.FindItem(10), nullptr);
        {
            CPopupMenuCapture inner;
            inner.m_chooser = [](const CMenu& shown, int, int) { return shown.CommandIds().back(); };
            EXPECT_EQ(menu.Track(0, 0, nullptr), 12u);
            EXPECT_EQ(inner.m_shown.size(), 1u);
        }
        // The outer capture answers again.
        EXPECT_EQ(menu.Track(1, 2, nullptr), 11u);
        EXPECT_EQ(capture.m_shown.size(), 2u);
    }
    // Without a capture and without a window system nothing is chosen.
    EXPECT_EQ(SampleMenu().Track(0, 0, nullptr), 0u);
}
