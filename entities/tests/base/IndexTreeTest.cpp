#include "base/IndexTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> ChildValues(CIndexTreeNode* node)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < node->GetChildCount(); ++i)
        v.push_back(*node->GetChildValuePtr(i));
    return v;
}

} // namespace

TEST(IndexTree, ChildrenStayInUnsignedOrderWithoutDuplicates)
{
    CIndexTreeNode node;
    EXPECT_EQ(node.InsertChild(5), 0);
    EXPECT_EQ(node.InsertChild(3), 0);
    EXPECT_EQ(node.InsertChild(9), 2);
    EXPECT_EQ(node.InsertChild(5), -1);
    EXPECT_EQ(node.InsertChild(0xFFFFFFFFu), 3);
    EXPECT_EQ(node.InsertChild(1), 0);
    EXPECT_EQ(ChildValues(&node), (std::vector<uint32_t>{1, 3, 5, 9, 0xFFFFFFFFu}));
    EXPECT_EQ(*node.GetChild(2)->GetParentPtr(), &node);

    // A refused node stays the caller's, without a parent.
    auto* twin = new CIndexTreeNode(9);
    EXPECT_EQ(node.AttachChild(twin), -1);
    EXPECT_EQ(*twin->GetParentPtr(), nullptr);
    delete twin;

    node.GetChild(1)->InsertChild(7);
    EXPECT_EQ(node.GetGrandchildCount(1), 1);
    EXPECT_EQ(node.GetGrandchildCount(5), 0);
    node.RemoveChildren(1, 2);
    EXPECT_EQ(ChildValues(&node), (std::vector<uint32_t>{1, 9, 0xFFFFFFFFu}));
    node.RemoveChildren(2, 2); // past the end: nothing
    EXPECT_EQ(node.GetChildCount(), 3);
    EXPECT_EQ(node.GetChild(3), nullptr);
}

TEST(IndexTree, CursorMovesAndDepth)
{
    CIndexTree tree;
    EXPECT_EQ(tree.GetDepth(), 0);
    CIndexTreeNode* a = tree.AddChild(4);
    tree.AddChild(8);
    EXPECT_EQ(tree.GetDepth(), 2);
    CIndexTreeNode* root = tree.MoveToRoot();
    EXPECT_EQ(tree.GetDepth(), 0);
    EXPECT_EQ(tree.MoveToChild(1), nullptr); // the count as index: the root stays
    EXPECT_EQ(tree.GetCurrent(), root);
    EXPECT_EQ(tree.MoveToChild(0), a);
    // A value the current node's children hold already: that child becomes current.
    tree.MoveToRoot();
    EXPECT_EQ(tree.AddChild(4), a);
    EXPECT_EQ(tree.MoveToRoot()->GetChildCount(), 1);
    tree.RemoveChild(0);
    EXPECT_EQ(tree.GetChildCount(), 0);
}

TEST(IndexTree, RemoveLeafValueClearsTheValueAtOneDepth)
{
    CIndexTree tree;
    tree.AddChild(1);
    tree.AddChild(7);
    tree.MoveToRoot();
    tree.MoveToChild(0);
    tree.AddChild(8);
    tree.MoveToRoot();
    tree.AddChild(2);
    tree.AddChild(7);
    tree.AddChild(7); // depth 3: goes with its parent

    tree.RemoveLeafValue(7, 2);
    CIndexTreeNode* root = tree.GetCurrent();
    EXPECT_EQ(tree.GetDepth(), 0);
    ASSERT_EQ(ChildValues(root), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(ChildValues(root->GetChild(0)), (std::vector<uint32_t>{8}));
    EXPECT_EQ(root->GetGrandchildCount(1), 0);

    CIndexTree empty;
    empty.RemoveLeafValue(3, 1);
    EXPECT_EQ(empty.GetChildCount(), 0);
    empty.AddChild(3);
    empty.RemoveLeafValue(3, -1); // the current node's depth: 1
    EXPECT_EQ(empty.GetChildCount(), 0);
}
