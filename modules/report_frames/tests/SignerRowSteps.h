#pragma once

// The steps of a signing dialog's signer row as the user takes them.

#include "TreeListCells.h"
#include "xpMainSignaturesFrameUnit.h"

#include "AdvGlowButton.h"
#include "cxTreeList.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// A signer row added by "Добавить подпись" for post PostId, its person's
// cell checked (its text read-only, its button the picker's), then a post
// typed over the chosen one, which leaves no post id.
inline void addSignerWithTypedPost(TSignTableFrame *Frame, int PostId, const QString &Post)
{
    const int before = Frame->SignTree->GetRowsCount();
    QTest::mouseClick(Frame->AddSignature, Qt::LeftButton);
    ASSERT_EQ(Frame->SignTree->GetRowsCount(), before + 1);
    TcxTreeListNode *row = Frame->SignTree->getItem(before);
    row->setValue(Frame->SignPostIDCol->GetItemIndex(), PostId);
    // A small grid: the new row is scrolled to first.
    ASSERT_TRUE(xp::testing::clickCell(Frame->SignTree, Frame->SignFIOColumn, row));
    auto *name = qobject_cast<QLineEdit *>(xp::testing::openCell(Frame->SignTree, Frame->SignFIOColumn, row));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_FALSE(name->findChildren<QToolButton *>().isEmpty());
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_TRUE(xp::testing::typeIntoCell(Frame->SignTree, Frame->SignPostColumn, row, Post));
    EXPECT_EQ(row->getValue(Frame->SignPostIDCol->GetItemIndex()).toInt(), 0);
}

// "post/post id" of every signer row.
inline QStringList signerPosts(const TSignTableFrame *Frame)
{
    QStringList posts;
    for (int i = 0; i < Frame->SignTree->GetRowsCount(); ++i)
        posts << Frame->SignTree->getItem(i)->getValue(Frame->SignPostColumn->GetItemIndex()).toString() + u'/'
                     + Frame->SignTree->getItem(i)->getValue(Frame->SignPostIDCol->GetItemIndex()).toString();
    return posts;
}
