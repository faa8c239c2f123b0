/*
 * Checks an index of an element's children that finds the first of each name: "b" gives 1, not 2.
 * Text includes nested elements, and an empty child differs from a missing one.
 */
#include "common/XmlChildIndex.h"

#include <gtest/gtest.h>

#include "common/XmlDocument.h"

using namespace zeq;

TEST(XmlChildIndex, FindsTheFirstChildOfEachNameAsChildDoes) {
    XmlDocument doc;
    ASSERT_TRUE(doc.load(QStringLiteral("<m><b>1</b><a>x<i>y</i></a><b>2</b><c/></m>")));
    const XmlChildIndex children(doc.root());
    EXPECT_EQ(children.text("b"), QStringLiteral("1"));
    EXPECT_EQ(children.text("a"), QStringLiteral("xy"));
    EXPECT_EQ(children.text("c"), QString());
    EXPECT_EQ(children.text("missing"), std::nullopt);
    EXPECT_EQ(children.child("b"), doc.root().child("b"));
}
