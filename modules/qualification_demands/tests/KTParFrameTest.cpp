// The paragraph frame of the KT editor: the editors of the eight kinds of
// value, the inline header, taking the values over, the dependents of a
// chosen value and the design editors.
#include "KTEditorFixture.h"
#include "QStringPrintTo.h"
#include "kt/frmKTParagraphUnit.h"
#include "xpDateEdit.h"
#include "DateUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ktparframetest {
namespace {

// Blocks are addressed by their index on the first tab. Both lookups use dynamic_cast, so a block
// of another kind gives null from Par(), and Frame() dereferences that result: it may only be
// called for an index that holds a paragraph.
class KTParFrameDb : public kteditortest::KTEditorTest
{
protected:
    KTParagraph *Par(int Index) const { return dynamic_cast<KTParagraph *>(Block(0, Index)); }
    TKTParFrame *Frame(int Index) const { return dynamic_cast<TKTParFrame *>(Par(Index)->frame.data()); }
    // Texts come out in list order, so comparing the result with a QStringList checks the order
    // and the number of entries as well.
    static QStringList Items(const QComboBox &Combo)
    {
        QStringList out;
        for (int i = 0; i < Combo.count(); ++i)
            out << Combo.itemText(i);
        return out;
    }
};

TEST_F(KTParFrameDb, EachKindShowsItsEditor)
{
    Open();
    // One row per block of the first tab. Exactly one of the four editor flags is true in each
    // row, so a frame that shows two editors at once fails too.
    struct Case
    {
        int index;
        bool memo, combo, number, date;
        int height;
    };
    // Специальность (6), Шифр (7), Форма обучения (5), Срок (2), Описание (1).
    const Case cases[] = {
        {0, false, true, false, false, 30}, {1, false, true, false, false, 30}, {2, false, true, false, false, 30},
        {3, false, false, true, false, 30}, {4, true, false, false, false, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        TKTParFrame *f = Frame(c.index);
        ASSERT_NE(f, nullptr);
        // isHidden() is asked instead of isVisible(), because a widget inside a window that was
        // never shown is not visible even when nothing has hidden it.
        EXPECT_EQ(!f->edtMemo->isHidden(), c.memo);
        // The one-line editors share this panel, so it disappears just for the memo kind: index 4
        // expects it hidden, the others expect it shown.
        EXPECT_EQ(!f->LineEditors->isHidden(), !c.memo);
        EXPECT_EQ(!f->EditText->isHidden(), c.combo);
        EXPECT_EQ(!f->EditNum->isHidden(), c.number);
        EXPECT_EQ(!f->EditDate->isHidden(), c.date);
        EXPECT_EQ(f->GetDefaultHeight(), c.height);
        EXPECT_TRUE(f->PnlEditUser->isHidden());
    }
    // A date paragraph shows its day number as the date.
    auto *p = Par(3);
    // The kind is switched in memory on a block that was a number until now, so ShowBlock() has to
    // choose the editor anew and not keep the earlier one.
    p->value_type = kvDate;
    // value_id is an integer, so a date is kept as a whole day number. Midnight leaves no part of
    // a day for the cast to drop.
    p->value_id = qint32(xp::dateTimeToDays(QDateTime(QDate(2024, 9, 1), QTime(0, 0))));
    Frame(3)->ShowBlock();
    EXPECT_FALSE(Frame(3)->EditDate->isHidden());
    EXPECT_EQ(Frame(3)->EditDate->Date(), QDate(2024, 9, 1));
    Frame(3)->EditDate->setDate(QDate(2025, 1, 31));
    // Takes the editor's date into the paragraph without writing to the database. The day number
    // is turned back into a date for the check, so both directions of the conversion are covered.
    Frame(3)->StoreValues();
    EXPECT_EQ(xp::daysToDateTime(p->value_id).date(), QDate(2025, 1, 31));
}

TEST_F(KTParFrameDb, FixedListShowsTheNumberedLineAndStoresThePickedPosition)
{
    Open();
    TKTParFrame *f = Frame(2);
    EXPECT_EQ(Items(*f->EditText),
              (QStringList{QStringLiteral("очная"), QStringLiteral("заочная"), QStringLiteral("вечерняя")}));
    EXPECT_EQ(f->EditText->currentText(), QStringLiteral("заочная"));
    EXPECT_FALSE(f->EditText->isEditable());
    f->EditText->setCurrentIndex(2);
    // The handler is called directly. It is the step that carries the picked line over to the
    // paragraph.
    f->EditTextClick();
    // Positions count from one while combo indexes count from zero: index 2, the third line, is
    // stored as 3.
    EXPECT_EQ(Par(2)->value_id, 3);
    EXPECT_EQ(f->EditText->property("Tag").toInt(), 3);
    doc->Save();
    EXPECT_EQ(scalar("select value||':'||value_id from xp_kt_paragraph_data where kt_paragraph=15723 and mpid=15701"),
              QStringLiteral("вечерняя:3"));
}

TEST_F(KTParFrameDb, NumberIsStoredRoundedAndShowsTheStoredNumberAfterReload)
{
    Open();
    // The text goes into the spin box's inner line edit as if typed. interpretText() then makes
    // the box take it as its value, which otherwise waits until editing ends.
    Frame(3)->EditNum->findChild<QLineEdit *>()->setText(QStringLiteral("2.6"));
    Frame(3)->EditNum->interpretText();
    doc->Save();
    // 2.6 is rounded to 3 and kept in the integer column multiplied by 10000, hence 30000. Reading
    // divides again and gives 3.0.
    EXPECT_EQ(scalar("select value_id from xp_kt_paragraph_data where kt_paragraph=15724 and mpid=15701"),
              QStringLiteral("30000"));
    // Loads everything from the database again, so the checks below see the stored number and not
    // the text typed above.
    Open();
    EXPECT_DOUBLE_EQ(Frame(3)->EditNum->value(), 3.0);
    EXPECT_EQ(Frame(3)->EditNum->text(), QStringLiteral("3"));
}

TEST_F(KTParFrameDb, DatabaseFieldListsTheExpandedQueryAndItsPickRefreshesTheComputedValue)
{
    Open();
    TKTParFrame *spec = Frame(0);
    // status=2 from the argument line: the archived specialty is not offered.
    EXPECT_EQ(Items(*spec->EditText), (QStringList{QStringLiteral("Применение АСУ"), QStringLiteral("Радиосвязь")}));
    EXPECT_EQ(spec->EditText->currentText(), QStringLiteral("Применение АСУ"));
    EXPECT_TRUE(doc->editors.contains(spec->EditText));
    // The computed paragraph reads its value through the link.
    EXPECT_EQ(Par(1)->value, QStringLiteral("09.05.01"));
    EXPECT_EQ(Frame(1)->EditText->currentText(), QStringLiteral("09.05.01"));
    // The value follows from the query, so the user may read it but not pick another.
    EXPECT_FALSE(Frame(1)->EditText->isEnabled());

    spec->EditText->setCurrentIndex(1);
    // One pick has two effects: the paragraph gets the key of the chosen row, and the paragraph
    // computed from it is run again at once, before any save.
    spec->EditTextClick();
    EXPECT_EQ(Par(0)->value_id, 15702);
    EXPECT_EQ(Par(1)->value, QStringLiteral("11.05.02"));
    EXPECT_EQ(Frame(1)->EditText->currentText(), QStringLiteral("11.05.02"));
    doc->Save();
    // Both rows are joined in key order into one string. The computed paragraph stores its text
    // with value_id 0, as it has no chosen key of its own.
    EXPECT_EQ(scalar("select string_agg(kt_paragraph||'='||value||'/'||value_id, ';' order by kt_paragraph) "
                     "from xp_kt_paragraph_data where mpid=15701 and kt_paragraph in (15721,15722)"),
              QStringLiteral("15721=Радиосвязь/15702;15722=11.05.02/0"));
}

TEST_F(KTParFrameDb, ADictionarySourceChosenInDesignStillListsAfterReload)
{
    // The dictionary needs a dataset row and its fields: mpid is marked as the identity and
    // shortname as the description. The dstranslate text is the name under which cbQuery offers it
    // below.
    ASSERT_TRUE(db().errorOf(QStringLiteral(R"SQL(
INSERT INTO qdm_datasets (dataset_id, dsname, dstranslate) VALUES (15799, 'militaryprofession', 'Специальности словаря');
INSERT INTO qdm_fields (dataset_id, fname, fisidentity, findescription) VALUES
  (15799, 'mpid', 1, false), (15799, 'shortname', 0, true);
)SQL")).isEmpty());
    Open();
    TKTParFrame *f = Frame(0);
    f->SetDesign(true);
    f->cbQuery->setCurrentIndex(f->cbQuery->findText(QStringLiteral("Специальности словаря")));
    f->cbQuerySelect();
    f->SetDesign(false);
    // The sign tells the two sorts of source apart. Dataset 15799 is kept as -15799, while a row
    // of xp_kt_query keeps its positive key, such as 15795 in the kind selection test.
    EXPECT_EQ(Par(0)->query_id, -15799);
    doc->Save();
    Open();
    // Only the key is stored; the list is made from the dictionary again.
    EXPECT_TRUE(Items(*Frame(0)->EditText).contains(QStringLiteral("11.05.02")));
    EXPECT_TRUE(Items(*Frame(0)->EditText).contains(QStringLiteral("12.05.01")));
}

TEST_F(KTParFrameDb, QueriesWithUnfilledPlaceholdersAreNotRun)
{
    Open();
    // A computed value over a link nobody provides, and a list over one.
    KTParagraph *code = Par(1);
    code->query_id = 15793;
    code->query_text = scalar("select query from xp_kt_query where id=15793");
    // An old value is put in first, so the empty result below proves that it was cleared and not
    // merely never set.
    code->value = QStringLiteral("старое");
    Frame(1)->ShowBlock();
    EXPECT_EQ(code->value, QString());
    EXPECT_EQ(Frame(1)->EditText->currentText(), QString());

    KTParagraph *spec = Par(0);
    spec->query = QString(); // the argument line gone: {&st} stays
    Frame(0)->ShowBlock();
    EXPECT_EQ(Frame(0)->EditText->count(), 0);
}

TEST_F(KTParFrameDb, InlineHeaderStandsBesideTheEditor)
{
    Open();
    // One line, inline: beside the editor, no header panel.
    TKTParFrame *f = Frame(2);
    EXPECT_FALSE(f->lblInlineHeader->isHidden());
    EXPECT_EQ(f->lblInlineHeader->text(), QStringLiteral("Форма обучения"));
    EXPECT_TRUE(f->pnlHeader->isHidden());
    f->LineEditors->resize(500, 24);
    // Called directly, so the check does not depend on when Qt delivers the resize event.
    f->LineEditorsResize();
    EXPECT_GT(f->EditText->x(), f->lblInlineHeader->x() + f->lblInlineHeader->width());
    // The editor takes the rest of the panel up to a margin of 8 on the right. Starting at x =
    // 120, for example, it would be 372 wide.
    EXPECT_EQ(f->EditText->width(), 500 - f->EditText->x() - 8);
    // Two lines, inline: the last beside the editor, the first above.
    Par(2)->ptext = QStringLiteral("Раздел\r\nФорма обучения");
    f->ShowBlock();
    EXPECT_EQ(f->lblInlineHeader->text(), QStringLiteral("Форма обучения"));
    EXPECT_FALSE(f->pnlHeader->isHidden());
    EXPECT_EQ(f->lblHeader->text(), QStringLiteral("Раздел"));
    // Not inline: the whole header above.
    TKTParFrame *text = Frame(4);
    EXPECT_TRUE(text->lblInlineHeader->isHidden());
    EXPECT_EQ(text->lblHeader->text(), QStringLiteral("Описание\r\nподробное"));
}

TEST_F(KTParFrameDb, DesignIsLoadedAndAppliedWithTheInlineFlagFromTheHeaderText)
{
    Open();
    int changes = 0;
    doc->OnChange = [&changes](KTMaket *) { ++changes; };
    KTParagraph *p = Par(2);
    TKTParFrame *f = Frame(2);
    f->ShowEditControls(true);
    // The click handler takes its direction from the button's state, so the state has to be set
    // first: checked opens the design editors, unchecked applies and closes them.
    f->BtnDesignBlock->setChecked(true);
    f->BtnDesignBlockClick();
    EXPECT_TRUE(f->design);
    // Entering design already marks the paragraph, before anything has been edited.
    EXPECT_TRUE(p->changed);
    EXPECT_FALSE(f->PnlEditHeader->isHidden());
    EXPECT_TRUE(f->pnlUser->isHidden());
    EXPECT_EQ(f->EdtHeader->toPlainText(), QStringLiteral("Форма обучения"));
    EXPECT_TRUE(f->cbInline->isChecked());
    EXPECT_EQ(f->ValueKind->currentText(), QStringLiteral("Фиксированый список"));
    EXPECT_EQ(f->edtField->text(), QStringLiteral("form"));
    EXPECT_EQ(f->cbQuery->count(), 0) << "no source list for a fixed list";

    // Two lines typed; the check box left on does not decide.
    f->EdtHeader->setPlainText(QStringLiteral("Форма\nобучения"));
    f->EdtFooter->setPlainText(QStringLiteral("по приказу"));
    f->BtnDesignBlock->setChecked(false);
    f->BtnDesignBlockClick();
    EXPECT_FALSE(f->design);
    // new_line is the inline flag. It becomes false because the header now has two lines, although
    // cbInline is still checked.
    EXPECT_FALSE(p->new_line);
    EXPECT_TRUE(p->ptext_visible);
    EXPECT_TRUE(p->sign_visible);
    EXPECT_EQ(p->sign, QStringLiteral("по приказу"));
    // At least one notification is required; the exact number is left open.
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(f->pnlFooter->isHidden());
    EXPECT_EQ(f->lblFooter->text(), QStringLiteral("по приказу"));
    doc->Save();
    EXPECT_EQ(scalar("select ptext||'|'||new_line||'|'||sign from xp_kt_paragraph where id=15723"),
              QStringLiteral("Форма\nобучения|false|по приказу"));
}

TEST_F(KTParFrameDb, KindSelectionFillsOrEmptiesTheSourceList)
{
    Open();
    KTParagraph *p = Par(0);
    TKTParFrame *f = Frame(0);
    f->SetDesign(true);
    ASSERT_GE(f->cbQuery->count(), 5);
    EXPECT_EQ(f->cbQuery->currentText(), QStringLiteral("Специальности по статусу"));
    // Another source: its argument lines replace the old ones.
    f->cbQuery->setCurrentIndex(f->cbQuery->findText(QStringLiteral("Другие специальности")));
    // Selecting a source refills the argument lines, so arguments of the former query cannot stay
    // behind under the new one.
    f->cbQuerySelect();
    EXPECT_EQ(f->edtQuery->toPlainText().trimmed(), QStringLiteral("x=0"));
    // Leaving design writes the choice to the paragraph: the key of the source and also a copy of
    // its query text.
    f->SetDesign(false);
    EXPECT_EQ(p->query_id, 15795);
    EXPECT_EQ(p->query_text, scalar("select query from xp_kt_query where id=15795"));

    f->SetDesign(true);
    // The kind itself serves as the combo index, so the lines of ValueKind must stand in the order
    // of the kind constants.
    f->ValueKind->setCurrentIndex(kvString);
    f->ValueKindSelect();
    EXPECT_EQ(f->cbQuery->count(), 0);
    f->SetDesign(false);
    EXPECT_EQ(p->value_type, int(kvString));
    // A plain string has no source. Key and query text are both reset, so nothing of the former
    // list remains with the paragraph.
    EXPECT_EQ(p->query_id, 0);
    EXPECT_EQ(p->query_text, QString());
}

TEST_F(KTParFrameDb, ValuesOfEveryKindAreTakenOverAtSave)
{
    Open();
    Frame(4)->edtMemo->setPlainText(QStringLiteral("Новый\nтекст"));
    // Neither EditTextClick() nor StoreValues() is called here: Save() has to collect the contents
    // of the editors itself. Index 1 must therefore arrive as key 15702.
    Frame(0)->EditText->setCurrentIndex(1);
    doc->Save();
    EXPECT_EQ(scalar("select value from xp_kt_paragraph_data where kt_paragraph=15725 and mpid=15701"),
              QStringLiteral("Новый\nтекст"));
    EXPECT_EQ(scalar("select value_id from xp_kt_paragraph_data where kt_paragraph=15721 and mpid=15701"),
              QStringLiteral("15702"));
}

} // namespace
} // namespace ktparframetest
