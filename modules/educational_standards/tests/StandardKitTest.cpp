// The kit tab as the teaching-kit form drives it: the kit's disciplines,
// the description loaded and stored.
#include "StandardTabsFixture.h"

#include "QStringPrintTo.h"
#include "cxComboBox.h"
#include "cxeditors.h"

using stdtabs::StandardTabsTest;

// Adds the kit to the form that open() of the base class provides: openForKit sets it up as the
// tests need it, and description reads back what was stored.
class StandardKit : public StandardTabsTest
{
protected:
    // The form opened for the kit as its caller opens it.
    TxpFGOS_WPOEditForm *openForKit(qint32 Kit)
    {
        // KitId has to come first, since the two calls after it take no arguments and need to know
        // the kit.
        return open(14211, 0, [Kit](TxpFGOS_WPOEditForm *f) {
            f->KitId = Kit;
            f->FillUmkCourses();
            f->LoadUmkDescription();
            f->SetParamText(QStringLiteral("readonly"));
        });
    }
    QString description(qint32 Kit)
    {
        // A null comes back as "~", so it cannot be mistaken for an empty description.
        return scalar(QStringLiteral("select coalesce(desc_fgos, '~') from umk where id = %1").arg(Kit));
    }
};

// Here open() gets no set-up step, so no kit is named.
TEST_F(StandardKit, AStandardWithoutKitHasNoKitTab)
{
    TxpFGOS_WPOEditForm *f = open(14211);
    ASSERT_TRUE(f);
    EXPECT_FALSE(tabShown(f, f->UMKPage));
}

// The "readonly" parameter locks the standard's table, but the description stays open for editing.
// Each kit must show its own discipline and text.
TEST_F(StandardKit, TheKitTabListsTheKitsDisciplineAndStoresTheDescriptionAsTyped)
{
    struct Case
    {
        qint32 Kit;
        QString Discipline, Loaded;
        qint32 Cid;
    };
    const Case cases[] = {{14201, QStringLiteral("Физика"), QString(), 14201},
                          {14202, QStringLiteral("Математика"), QStringLiteral("Старое описание"), 14202}};
    for (const Case &c : cases) {
        TxpFGOS_WPOEditForm *f = openForKit(c.Kit);
        ASSERT_TRUE(f);
        EXPECT_TRUE(tabShown(f, f->UMKPage)) << c.Kit;
        EXPECT_TRUE(f->Table->ReadOnly) << c.Kit;
        ASSERT_EQ(f->cbUMKPredmet->count(), 1) << c.Kit;
        EXPECT_EQ(f->cbUMKPredmet->currentIndex(), 0);
        EXPECT_EQ(f->cbUMKPredmet->currentText(), c.Discipline);
        EXPECT_EQ(f->cbUMKPredmet->itemData(0).toInt(), c.Cid);
        EXPECT_EQ(f->edtUMK->toPlainText(), c.Loaded);
        EXPECT_FALSE(f->edtUMK->isReadOnly());
    }
    // An empty memo stores an empty text, not null.
    TxpFGOS_WPOEditForm *f = openForKit(14201);
    ASSERT_TRUE(f);
    // Saved without typing anything, so the memo is still empty.
    f->SaveUmkDescription();
    EXPECT_EQ(scalar(QStringLiteral("select desc_fgos is null from umk where id = 14201")), QStringLiteral("f"));
    EXPECT_EQ(description(14201), QString());
    // The line break, the quotes, the semicolon and the two dashes all mean something in SQL, and
    // have to come back as plain characters.
    const QString text = QStringLiteral("Комплекс отвечает требованиям стандарта.\nРаздел 'Цели' дополнен;\n-- конец");
    f->edtUMK->setPlainText(text);
    f->SaveUmkDescription();
    EXPECT_EQ(description(14201), text);
    // The save touches only the kit that is open.
    EXPECT_EQ(description(14202), QStringLiteral("Старое описание"));
}
