// The base of the discipline row editor, through a small editor derived
// from it as the demand's row editor derives: kinds, preset, validation and
// the clearing of the other kinds' columns after the post.
#include "QualifDemandFixture.h"

#include "Field.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpQDemandDisciplinesEditFormUnit.h"

#include <QLabel>

namespace qdtest {
namespace {

// Rows of the second demand's disciplines; the picker's choice goes to the
// kind's column when it saves.
class TTestDisciplineRowForm : public TxpQDemandDisciplinesEditForm
{
    Q_OBJECT
public:
    // The deferred tag leaves the base's creation unfinished, so the table name and the change
    // handler can be set first; FinishCreate then completes it with both in place. Keep
    // FinishCreate last.
    explicit TTestDisciplineRowForm(QObject *Owner = nullptr) : TxpQDemandDisciplinesEditForm(Owner, TDeferredCreate{})
    {
        Table->SetTableName(QStringLiteral("q_demand_disciplines"));
        qdmBtDiscipline->setOnChange([this](QObject *) { qdmBtDisciplinePropertiesChange(); });
        FinishCreate();
    }
    // The base prepares the new row first; the demand key is then written into it. Without that
    // key the saved row could not be found under demand 14702.
    void NewData() override
    {
        TxpQDemandDisciplinesEditForm::NewData();
        Table->FieldByName(QStringLiteral("q_demand_id"))->SetAsInteger(14702);
    }
    void SaveData() override
    {
        // A field can be written only while the table is editing or inserting. A stored row opened
        // for viewing is in browse state and must be switched; a new row is already being
        // inserted.
        if (Table->State() == dsBrowse)
            Table->Edit();
        // KindColumn() selects cid, dis_group_id or dis_cycle_id by the current kind, so one
        // picker serves three columns. The key must be in the row before the base's SaveData,
        // which posts it.
        Table->FieldByName(KindColumn())->SetAsInteger(qdmBtDiscipline->KeyValue());
        Accepted = true;
        TxpQDemandDisciplinesEditForm::SaveData();
    }
};

class DisciplinePicker : public QualifDemandTest
{
protected:
    // Key 0 opens a new row, another key a stored one. The kind and the preset are set before the
    // form is shown, because showing it loads the row and sets up the picker from them. The
    // returned pointer is borrowed: m_rows owns the form until TearDown, so several forms can be
    // open in one test.
    TTestDisciplineRowForm *openRow(qint32 Key, const QString &Kind, qint32 Preset = 0)
    {
        auto *f = new TTestDisciplineRowForm(nullptr);
        m_rows.emplace_back(f);
        f->ID = QVariant(Key);
        // A fresh form must start as a discipline row, before the caller's kind replaces that
        // default.
        EXPECT_EQ(f->ItemKind.toStdString(), "D");
        f->ItemKind = Kind;
        f->PresetKey = Preset;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    void TearDown() override
    {
        // The forms go before the base class tears down the database they work on.
        m_rows.clear();
        QualifDemandTest::TearDown();
    }
    QString row(const QString &Where)
    {
        // concat_ws skips nulls, so each column is replaced by "-" when empty; otherwise "14552"
        // alone would not tell which column holds it.
        return sql(QStringLiteral("select concat_ws('/', coalesce(cid::text, '-'), coalesce(dis_group_id::text, '-'), "
                                  "coalesce(dis_cycle_id::text, '-')) from q_demand_disciplines where ")
                   + Where);
    }
    std::vector<std::unique_ptr<TTestDisciplineRowForm>> m_rows;
};

TEST_F(DisciplinePicker, EachKindHasItsLookupLabelAndIndex)
{
    const struct
    {
        int key;
        const char *kind;
        const char *label;
        const char *caption;
        const char *table;
        const char *text;
        const char *index;
    } cases[] = {
        {14722, "D", "Дисциплина", "Дисциплины", "courses", "Б1.В.01 Философия", "Б1.В.01"},
        {14723, "G", "Группа", "Группы дисциплин", "discipline_groups", "Б3.О Экзамен", "Б3.О"},
        {14724, "C", "Цикл", "Циклы дисциплин", "discipline_cycles", "Б1.1 Общий цикл", "Б1.1"},
    };
    // The picker's text joins index and name, while the separate index label shows the index
    // alone: "Б1.В.01 Философия" beside "Б1.В.01".
    for (const auto &c : cases) {
        TTestDisciplineRowForm *f = openRow(c.key, QString::fromLatin1(c.kind));
        EXPECT_EQ(f->cxLbDiscipline->text().toStdString(), c.label) << c.kind;
        EXPECT_EQ(f->cxLbIndex->text().toStdString(), "Индекс");
        EXPECT_EQ(f->qdmBtDiscipline->DBLookUpCaption().toStdString(), c.caption) << c.kind;
        EXPECT_EQ(f->qdmBtDiscipline->DBTableName().toStdString(), c.table) << c.kind;
        EXPECT_EQ(f->qdmBtDiscipline->Text().toStdString(), c.text) << c.kind;
        EXPECT_EQ(f->cxLbIndexName->text().toStdString(), c.index) << c.kind;
    }
    // An item without index reads by its name alone.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE courses SET course_index = NULL WHERE cid = 14583")).isEmpty());
    // A second form is opened because the first one was loaded before the index was removed.
    TTestDisciplineRowForm *f = openRow(14722, QStringLiteral("D"));
    EXPECT_EQ(f->qdmBtDiscipline->Text().toStdString(), "Философия");
    EXPECT_EQ(f->cxLbIndexName->text().toStdString(), "");
}

TEST_F(DisciplinePicker, PresetShowsTheIndexAtOnceAndFillsTheKindColumn)
{
    const struct
    {
        const char *kind;
        int preset;
        const char *index;
        const char *column;
    } cases[] = {{"D", 14582, "Б1.О.02", "cid"},
                 {"G", 14562, "Б1.В", "dis_group_id"},
                 {"C", 14552, "Б3.1", "dis_cycle_id"},
                 // No such item: no index, the key still written.
                 {"D", 99999, "", "cid"}};
    // The form is new and unsaved here, so both the index and the key in the table's field must
    // come from the preset at opening, not from a later choice in the picker.
    for (const auto &c : cases) {
        TTestDisciplineRowForm *f = openRow(0, QString::fromLatin1(c.kind), c.preset);
        EXPECT_EQ(f->cxLbIndexName->text().toStdString(), c.index) << c.kind << c.preset;
        EXPECT_EQ(f->Table->FieldByName(QString::fromLatin1(c.column))->AsInteger(), c.preset) << c.kind << c.preset;
    }
}

TEST_F(DisciplinePicker, EmptyPickerIsRefusedWhateverTheKind)
{
    for (const char *kind : {"D", "G", "C"}) {
        TTestDisciplineRowForm *f = openRow(0, QString::fromLatin1(kind));
        EXPECT_EQ(f->qdmBtDiscipline->KeyValue(), 0);
        // The record of seen boxes grows over the loop; the mark limits the check to the box of
        // this kind.
        const qsizetype mark = m_boxes->seen().size();
        // The answer is arranged before ValidateData, because the message box opens inside that
        // call and would otherwise wait for a user.
        m_boxes->closeWindow();
        EXPECT_FALSE(f->ValidateData()) << kind;
        EXPECT_EQ(seenSince(mark), QStringList{QStringLiteral("Укажите дисциплину.")}) << kind;
    }
}

TEST_F(DisciplinePicker, SavedRowNamesOnlyTheItemOfItsKind)
{
    // A row of a cycle that still carried a discipline and a group.
    ASSERT_TRUE(db().errorOf(QStringLiteral("UPDATE q_demand_disciplines SET cid = 14581, dis_group_id = 14561 WHERE "
                                            "q_discipline_id = 14724"))
                    .isEmpty());
    // The stored row names three items at once. Saving it as a cycle must keep the cycle just
    // chosen, 14552, and empty the other two columns.
    TTestDisciplineRowForm *f = openRow(14724, QStringLiteral("C"));
    f->qdmBtDiscipline->setKeyValue(14552);
    f->ShownModal = false;
    f->SaveButton->click();
    ASSERT_TRUE(f->LastSaveOK);
    EXPECT_EQ(row(QStringLiteral("q_discipline_id = 14724")).toStdString(), "-/-/14552");
    // A new row of a group: the key the table reports after the post.
    TTestDisciplineRowForm *g = openRow(0, QStringLiteral("G"), 14565);
    // A discipline is planted in the group row before the save, so the "-" expected for cid shows
    // that it was cleared, not that it had been empty from the start.
    g->Table->FieldByName(QStringLiteral("cid"))->SetAsInteger(14581);
    g->ShownModal = false;
    g->SaveButton->click();
    ASSERT_TRUE(g->LastSaveOK);
    EXPECT_EQ(row(QStringLiteral("q_demand_id = 14702 and dis_group_id = 14565")).toStdString(), "-/14565/-");
}

} // namespace
} // namespace qdtest

#include "QDemandDisciplinesPickerTest.moc"
