// Rating schemas against the real database: the record form with its tree,
// checks, save and print, the exchange file both ways, and the list with its
// delete rules and import.

#include "ModalDriver.h"
#include "FakeAccess.h"
#include "ModuleTest.h"
#include "QStringPrintTo.h"

#include "AdvGlowButton.h"
#include "Clock.h"
#include "Field.h"
#include "Format.h"
#include "FormatSettings.h"
#include "ModuleContract.h"
#include "RatingSchemaEditFormUnit.h"
#include "RatingSchemaLookFormUnit.h"
#include "StringList.h"
#include "TableEvents.h"
#include "VirtualStringTree.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "TestModuleShell.h"
#include "reports/ReportBridge.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

#include <functional>

// Declared at global scope because a declaration inside the unnamed namespace below would name a
// different function. The fixture calls it to fill a registry of its own.
void registerJournalModule(xp::TModuleRegistry &Registry);

namespace {

using PNode = TRatingSchemaEditForm::PNode;

// Schema 9501 ("новый", null status): group 9601 "Учёба" (0.5) with the
// indicators 9611 (points 2) and 9612 (stipend), group 9602 "Служба" (0.5)
// with 9621, computed from source 9401 and holding a value of person 9301.
// 9502 is approved and marked for the stipend in year 9102. 9505 holds rows
// that name themselves or each other as parents. 9520 is the export fixture.
const char *const RatingFixture = R"SQL(
INSERT INTO school_year (xp_key, name, main, begdate) VALUES
  (9101, '2030-2031', NULL, '2030-09-01'), (9102, '2031-2032', NULL, '2031-09-01'), (9103, 'Основной', 1, '2029-09-01');
INSERT INTO people (mid, lastname, firstname, login) VALUES (9301, 'Белов', 'Дмитрий', 'belov_r'), (9302, 'Соколов', 'Андрей', 'sokolov_r');
INSERT INTO rating_data_sources (id, name) VALUES (9401, 'Средний балл'), (9402, 'Олимпиады');
INSERT INTO rating_schema (id, title, status, school_year, stipend) VALUES
  (9501, 'Рейтинг курсантов', NULL, '{9101}', NULL),
  (9502, 'Стипендиальная', 2, '{9102}', true),
  (9505, 'Испорченная', 0, NULL, false),
  (9520, 'Схема "А"', 1, NULL, false);
INSERT INTO personnel_indicators (id, schema, id_group, title, alias, weight, calculated, sorting, value_type, forgrant) VALUES
  (9601, 9501, 0, 'Учёба', 'УЧ', 0.5, 0, 1, 1, false),
  (9602, 9501, 0, 'Служба', 'СЛ', 0.5, 0, 2, 1, false),
  (9611, 9501, 9601, 'Средний балл', 'СБ', 2, 0, 1, 0, false),
  (9612, 9501, 9601, 'Олимпиады', 'ОЛ', 1, 0, 2, 0, true),
  (9621, 9501, 9602, 'Дисциплина', 'ДС', 1, 9401, 1, 0, false),
  (9631, 9505, 9632, 'Первый', 'П1', 1, 0, 1, 0, false),
  (9632, 9505, 9631, 'Второй', 'П2', 1, 0, 1, 0, false),
  (9633, 9505, 9633, 'Сам себе', 'СС', 1, 0, 2, 0, false),
  (9641, 9502, 0, 'Итог', 'ИТ', 1, 0, 1, 0, true);
INSERT INTO personnel_rating_values (mid, indicator, value) VALUES (9301, 9621, 5), (9999, 9611, 3);
INSERT INTO personnel_indicators (id, schema, id_group, title, alias, name_for_report, weight, calculated, sorting,
    value_type, range_min, range_max, description, hint, top_level, auto_copy_period, period_calculated, cumulative,
    forgrant, degree_tree_id, degree_tree_id_group) VALUES
  (9651, 9520, 0, 'Учёба', 'УЧ', NULL, 0.5, 1, 1, 1, NULL, NULL, 'Успеваемость & дисциплина', '<важно>', true, 0, 0, false, false, 0, 0),
  (9652, 9520, 9651, 'Средний балл', 'СБ', '', 2, 9401, 1, 0, NULL, NULL, NULL, NULL, false, 0, 0, false, false, 7, 0),
  (9653, 9520, 9651, 'Олимпиада', 'ОЛ', 'Олимп.', 1, 0, 2, 1, 0, 2.7, NULL, NULL, false, 2, 4, true, true, 0, 0),
  (9654, 9520, 0, 'Спорт', 'СП', NULL, 0.5, 0, 2, 0, NULL, NULL, NULL, NULL, false, 0, 1, false, false, 0, 0);
UPDATE rating_schema SET description = E'  Рейтинг курсантов\t' WHERE id = 9520;
SELECT setval('rating_schema_id_seq', 9600);
SELECT setval('personnel_indicators_id_seq', 9700);
)SQL";

// A fixed time for xp::setClock, so that nothing that reads this clock changes from run to run.
// The day lies after the start of year 9101 (2030-09-01) and before that of 9102 (2031-09-01).
QDateTime ratingTestNow()
{
    return QDateTime(QDate(2031, 3, 1), QTime(14, 5, 9, 120));
}

class RatingSchema : public xp::testing::ModuleTest
{
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        const QString error = db().errorOf(QString::fromUtf8(RatingFixture));
        // A failed insert ends the set-up here, and the test body is then not run on half of the
        // rows.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The registry of edit forms is shared by the whole process, so it is emptied before the
        // module registers its forms and again in TearDown.
        EditFormRegistry().Clear();
        registerJournalModule(m_registry);
        SetAccessService(&m_access);
        xp::setClock(&ratingTestNow);
        m_separator = xp::formatSettings().decimalSeparator;
        // Expected texts such as "0,50" and typed input such as "1,5" depend on the comma,
        // whatever the locale of the machine is.
        xp::formatSettings().decimalSeparator = QLatin1Char(',');
        // The saves write this user: 9302 is expected later in status_mid and in who_create.
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 9302;
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The forms are destroyed first, while the access service, the clock and the database
        // set-up they may use are still in place. The process-wide hooks are put back after that;
        // left alone, the access service would point at a member of a fixture that no longer
        // exists.
        m_ref.reset();
        m_list.reset();
        EditFormRegistry().Clear();
        SetAccessService(nullptr);
        xp::setClock(nullptr);
        xp::setFileDialogRunner(nullptr);
        setReportShower(nullptr);
        xp::formatSettings().decimalSeparator = m_separator;
        if (xpApp().UserInfo)
            xpApp().UserInfo->Mid = 0;
        ModuleTest::TearDown();
    }

    // Opens the record form by table name and key field, so the creation by registry is covered as
    // well. An Id of 0 opens a new record. The result is null if another kind of form came back,
    // so callers assert on it before use.
    TRatingSchemaEditForm *open(qint32 Id)
    {
        m_ref = CreateEditForm(QStringLiteral("rating_schema"), QStringLiteral("id"), nullptr, QString(), Id);
        auto *f = qobject_cast<TRatingSchemaEditForm *>(m_ref.get());
        EXPECT_TRUE(f);
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->ShowIfUnlocked());
        QApplication::processEvents();
        return f;
    }
    TRatingSchemaLookForm *openList()
    {
        xp::TFormRequest r;
        r.Name = QStringLiteral("CreateRatingSchemaLookForm");
        r.AutoRefresh = true;
        // The new list is created before reset destroys the previous one. A test that calls
        // openList twice therefore gets a fresh form, and pointers to the old one are dead.
        m_list.reset(qobject_cast<TRatingSchemaLookForm *>(m_registry.CreateForm(r)));
        EXPECT_TRUE(m_list);
        m_list->DataSource()->ShowIndicator = false;
        m_list->show();
        QApplication::processEvents();
        // Refreshed through the registry entry of the form after it is shown; listRows reads the
        // memory table behind the grid.
        m_registry.FindForm(r.Name)->Refresh(m_list.get());
        return m_list.get();
    }
    // One line for each record with the columns joined by "|", the id first:
    // "9502|Стипендиальная|утверждён|...". Tests find a record by its leading id and take the
    // status as the section with index 2.
    QStringList listRows()
    {
        QStringList out;
        const xp::MemTable *t = m_list->DataSource()->MemTable();
        for (int r = 0; r < t->recordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < t->fieldCount(); ++c)
                row << t->text(r, c);
            out << row.join(u'|');
        }
        return out;
    }
    // The tree as "path title" lines in tree order, groups with their children indented.
    static QStringList treeLines(TRatingSchemaEditForm *F)
    {
        QStringList out;
        // The lambda calls itself, so it needs a std::function with a name. A null parent stands
        // for the top level, and each level below adds two spaces.
        std::function<void(PNode, int)> walk = [&](PNode Parent, int Depth) {
            for (PNode n : F->ChildNodes(Parent)) {
                out << QString(Depth * 2, u' ') + TRatingSchemaEditForm::NodeData(n)->title;
                walk(n, Depth + 1);
            }
        };
        walk(nullptr, 0);
        return out;
    }
    // Returns the first node with the title in tree order, or null when there is none, which tests
    // use to prove a deletion. Where titles repeat, as after adding a second "Показатель.2", nodes
    // are taken by position through ChildNodes.
    static PNode byTitle(TRatingSchemaEditForm *F, const QString &Title)
    {
        for (PNode n = F->IndicatorsTree->GetFirst(); n; n = F->IndicatorsTree->GetNext(n))
            if (TRatingSchemaEditForm::NodeData(n)->title == Title)
                return n;
        return nullptr;
    }
    // The captions are asked from the message unit, so a press matches what the button really
    // shows. value(0) gives an empty string for an empty list.
    static QString ok() { return GetButtonCaptions(mbOK).value(0); }
    static QString yes() { return GetButtonCaptions(mbYes).value(0); }
    static QString no() { return GetButtonCaptions(mbNo).value(0); }
    // Runs Act with its message boxes answered by Presses in order; the texts
    // of the boxes shown. A box nobody expected fails the test.
    static QStringList boxes(const std::function<void()> &Act, const QStringList &Presses = {})
    {
        // The presses are queued before Act runs, because Act does not return from a modal box
        // until that box is answered. When boxes returns, the code after the box has run too, so a
        // test can check its result at once.
        xp::testing::ModalDriver d;
        for (const QString &p : Presses)
            d.press(p);
        Act();
        QStringList out;
        for (const xp::testing::ModalSeen &s : d.seen())
            out << s.text;
        return out;
    }
    // Every dialog file the code asks for is this one.
    void answerFile(const QString &File)
    {
        // File is captured by value: the runner is called later, when this function has already
        // returned.
        xp::setFileDialogRunner([File](QFileDialog &) { return File; });
    }
    QString path(const QString &Name) const { return m_dir.filePath(Name); }
    static QByteArray readFile(const QString &Name)
    {
        // A file that cannot be opened reads as empty, the same as an empty one. Tests that
        // compare contents must therefore check the expected bytes for being non-empty first.
        QFile f(Name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &Name, const QByteArray &Bytes)
    {
        QFile f(Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
    }
    // The schema's rows as "title<parent title>sorting weight" in pre-order.
    QString storedTree(qint32 Schema)
    {
        // The recursion starts at the rows with id_group 0 and adds children level by level, each
        // extending the array of sorting numbers. Ordering by that array gives pre-order: [1],
        // [1,1], [1,2], [2]. A row whose parents never lead to 0 is missing from the result. The
        // cast to float8 prints weights without padding zeros, 0.5 and not 0.50. The placeholder
        // %0:d takes the first argument.
        return scalar(xp::format(QStringLiteral("with recursive t as (select i.id, i.title, i.sorting, i.weight, "
                                                "''::text as parent, array[i.sorting] as path from personnel_indicators i "
                                                "where i.schema=%0:d and i.id_group=0 union all select c.id, c.title, "
                                                "c.sorting, c.weight, t.title, t.path || c.sorting from personnel_indicators c "
                                                "join t on c.id_group=t.id) select string_agg(title || '<' || parent || '>' || "
                                                "sorting || ' ' || weight::float8, '; ' order by path) from t"),
                                 {Schema}));
    }

    // Grants "Полный" everywhere by default. Tests take a single right away through Levels, or
    // change the default through Fallback.
    xp::testing::FakeAccess m_access{QStringLiteral("Полный")};
    xp::TModuleRegistry m_registry;
    TxpEditFormRef m_ref;
    std::unique_ptr<TRatingSchemaLookForm> m_list;
    QTemporaryDir m_dir;
    QChar m_separator;
    // Prints reach the bridge through the shell, as in the program.
    xp::testing::TestModuleShell m_printShell{nullptr, &ShowReportRequest};
};

TEST_F(RatingSchema, LoadingBuildsTheTreeWithItsColoursMarksAndYears)
{
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(treeLines(f), (QStringList{QStringLiteral("Учёба"), QStringLiteral("  Средний балл"),
                                         QStringLiteral("  Олимпиады"), QStringLiteral("Служба"),
                                         QStringLiteral("  Дисциплина")}));
    PNode study = byTitle(f, QStringLiteral("Учёба"));
    PNode discipline = byTitle(f, QStringLiteral("Дисциплина"));
    PNode average = byTitle(f, QStringLiteral("Средний балл"));
    // Nodes with children are grey. Both 9621 and 9611 have a stored value, but the one of 9611
    // belongs to person 9999, who is not in people, so only the first is green.
    EXPECT_EQ(f->IndicatorsTreeCellColor(study), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(f->IndicatorsTreeCellColor(discipline), QColor(0xD0, 0xFF, 0xD0)) << "a value of an existing person";
    EXPECT_FALSE(f->IndicatorsTreeCellColor(average).isValid()) << "the value's person does not exist";
    // The stipend mark climbs from the indicator to its group only.
    EXPECT_EQ(f->IndicatorsTree->Text(study, 2), QStringLiteral("1"));
    EXPECT_EQ(f->IndicatorsTree->Text(byTitle(f, QStringLiteral("Служба")), 2), QStringLiteral("0"));
    // The weight is held in hundredths, 50 for a stored 0.5, and shown with two decimals.
    EXPECT_EQ(f->IndicatorsTree->Text(study, 1), QStringLiteral("0,50"));
    const QRect cell(10, 20, 80, 24);
    const QRect box = TRatingSchemaEditForm::StipendCheckRect(cell, f->IndicatorsTree);
    // The box sits 4 pixels inside the cell, 10 + 4 = 14, and is centred on its height.
    EXPECT_EQ(box.left(), 14);
    EXPECT_EQ(box.center().y(), cell.center().y());
    // Only the years that are no main year, the schema's own checked.
    ASSERT_EQ(f->listYears->count(), 2);
    EXPECT_EQ(f->listYears->item(0)->text(), QStringLiteral("2030-2031"));
    EXPECT_EQ(f->listYears->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f->listYears->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->cbStatus->currentIndex(), 0) << "a null status is new";
    // Building the tree must not count as an edit: TreeTag stays 0 until something is changed and
    // reads 1 afterwards.
    EXPECT_EQ(f->TreeTag(), 0);
    EXPECT_FALSE(f->PanelIndicator->isEnabled()) << "no node shown yet";

    // Unticking the only stipend indicator clears its group's mark.
    f->FocusIndicator(byTitle(f, QStringLiteral("Олимпиады")));
    EXPECT_TRUE(f->cbForGrant->isChecked());
    // Uses click and not setChecked, so the handler of the box runs and carries the mark from the
    // node up to its group.
    f->cbForGrant->click();
    EXPECT_EQ(f->IndicatorsTree->Text(study, 2), QStringLiteral("0"));
    f->FocusIndicator(average);
    f->cbForGrant->click();
    EXPECT_EQ(f->IndicatorsTree->Text(study, 2), QStringLiteral("1"));
    EXPECT_TRUE(TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Олимпиады")))->Changed);

    // Only the title is edited in place.
    bool allowed = true;
    // The handler answers through its last argument. The variable starts as true, so the refusal
    // for column 1 is really written, and the second call must turn it back to true for column 0.
    f->IndicatorsTreeEditing(average, 1, allowed);
    EXPECT_FALSE(allowed);
    f->IndicatorsTreeEditing(average, 0, allowed);
    EXPECT_TRUE(allowed);
    f->IndicatorsTree->SetExpanded(byTitle(f, QStringLiteral("Служба")), true);
    // The edit is driven through the editor widget of the tree. The new title reaches the node
    // only when EndEditNode commits it, which also sets Changed on the node and ChildChanged on
    // its group.
    ASSERT_TRUE(f->IndicatorsTree->EditNode(discipline, 0));
    auto *editor = qobject_cast<QLineEdit *>(f->IndicatorsTree->EditLink()->EditorWidget());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("Дисциплина"));
    editor->setText(QStringLiteral("Воинская дисциплина"));
    EXPECT_TRUE(f->IndicatorsTree->EndEditNode());
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(discipline)->title, QStringLiteral("Воинская дисциплина"));
    EXPECT_TRUE(TRatingSchemaEditForm::NodeData(discipline)->Changed);
    EXPECT_TRUE(TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Служба")))->ChildChanged);

    // The painted rows: a top-level group in its grey, the box over the stipend cell.
    f->PageControl1->setCurrentWidget(f->PageIndicators);
    f->resize(900, 640);
    QApplication::processEvents();
    const QImage shot = f->IndicatorsTree->viewport()->grab().toImage();
    const QRect row = f->IndicatorsTree->visualItemRect(study);
    int left = 0, right = 0;
    f->IndicatorsTree->GetColumnBounds(1, left, right);
    EXPECT_EQ(shot.pixelColor(right - 3, row.center().y()).rgb(), QColor(0x80, 0x80, 0x80).rgb());
}

TEST_F(RatingSchema, RowsThatNameThemselvesOrEachOtherAsParentStayInTheTree)
{
    TRatingSchemaEditForm *f = open(9505);
    ASSERT_TRUE(f);
    // None of these rows has id_group 0, so a walk from the roots alone would find nothing. 9631
    // and 9632 name each other: the first becomes a top node with the second below it. 9633 names
    // itself and also becomes a top node.
    EXPECT_EQ(treeLines(f), (QStringList{QStringLiteral("Первый"), QStringLiteral("  Второй"), QStringLiteral("Сам себе")}));
    // A save of a changed tree keeps all three rows.
    f->FocusIndicator(byTitle(f, QStringLiteral("Сам себе")));
    // The new short name makes the tree count as changed, so the save really writes it and could
    // lose rows that had not been placed.
    f->edtShortName->setText(QStringLiteral("СС2"));
    f->SaveButtonClick();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_indicators where schema=9505")), QStringLiteral("3"));
}

TEST_F(RatingSchema, TheStatusDecidesWhatCanBeChanged)
{
    struct Case
    {
        int status;
        bool treeEditable, yearsEnabled, stipendEnabled, statusEnabled;
    };
    // Statuses 0 and 1 leave the tree open and the stipend closed. Status 2 locks the tree and
    // opens the stipend, 3 locks all but the status itself, and 4 leaves only the years.
    const Case cases[] = {{0, true, true, false, true},   {1, true, true, false, true}, {2, false, true, true, true},
                          {3, false, false, false, true}, {4, false, true, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // A schema of its own for each status, 9530 to 9534, so the cases do not meet in the
        // database.
        const qint32 id = 9530 + c.status;
        // The plain %d placeholders use up the three arguments in turn; %0:d then goes back to the
        // first, the id, for the indicator.
        ASSERT_TRUE(db().errorOf(xp::format(QStringLiteral("insert into rating_schema (id, title, status) values (%d, "
                                                           "'Схема %d', %d); insert into personnel_indicators (schema, "
                                                           "id_group, title, alias, sorting) values (%0:d, 0, 'Итог', "
                                                           "'ИТ', 1);"),
                                            {id, c.status, c.status}))
                        .isEmpty());
        TRatingSchemaEditForm *f = open(id);
        ASSERT_TRUE(f);
        PNode node = f->ChildNodes(nullptr).value(0);
        ASSERT_TRUE(node);
        f->FocusIndicator(node);
        EXPECT_EQ(f->PanelIndicator->isEnabled(), c.treeEditable);
        EXPECT_EQ(f->edtindicatorName->isReadOnly(), !c.treeEditable);
        // On an open tree the first button adds a sibling and the second a child, so one node
        // becomes three. On a locked tree the same clicks must leave the one node alone.
        f->btnNewIndicator->click();
        f->btnToGroup->click();
        int count = 0;
        for (PNode n = f->IndicatorsTree->GetFirst(); n; n = f->IndicatorsTree->GetNext(n))
            ++count;
        EXPECT_EQ(count, c.treeEditable ? 3 : 1);
        EXPECT_EQ(f->listYears->isEnabled(), c.yearsEnabled);
        EXPECT_EQ(f->cbStipend->isEnabled(), c.stipendEnabled);
        EXPECT_EQ(f->cbStatus->isEnabled(), c.statusEnabled);
        EXPECT_EQ(f->cbStatusChangeDate->isEnabled(), c.status != 4);
        m_ref.reset();
    }
}

TEST_F(RatingSchema, AStoredStipendShowsCheckedAndLocksTitleAndPanel)
{
    TRatingSchemaEditForm *f = open(9502);
    ASSERT_TRUE(f);
    // In the table of the previous test a schema with status 2 and no stipend keeps its status box
    // enabled. Here the status is 2 as well, so it is the stored stipend that locks the status and
    // the title.
    EXPECT_TRUE(f->cbStipend->isChecked());
    EXPECT_TRUE(f->edTitle->isReadOnly());
    EXPECT_TRUE(f->edtindicatorName->isReadOnly());
    EXPECT_FALSE(f->cbForGrant->isEnabled());
    EXPECT_FALSE(f->cbStatus->isEnabled());
    EXPECT_FALSE(f->btnNewIndicator->isEnabled());
    EXPECT_FALSE(f->ImportButton->isEnabled());
}

TEST_F(RatingSchema, ThePanelStoresIntoTheNodeAndRefusesToLeaveWithoutNames)
{
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    PNode average = byTitle(f, QStringLiteral("Средний балл"));
    PNode olymp = byTitle(f, QStringLiteral("Олимпиады"));
    f->FocusIndicator(average);
    EXPECT_EQ(f->edtCoeff->text(), QStringLiteral("2,00"));
    EXPECT_FALSE(f->PanelIndManual->isHidden());
    EXPECT_FALSE(f->PeriodOptionsPanel->isHidden()) << "a manual indicator";
    // Text typed into the panel stays in the panel for now. Moving the focus to another node is
    // what stores it into the node being left, so the checks on the data come after
    // FocusIndicator.
    f->edtCoeff->setText(QStringLiteral("много"));
    f->edtMin->setText(QStringLiteral("1,5"));
    f->FocusIndicator(olymp);
    TRatingIndicatorData *d = TRatingSchemaEditForm::NodeData(average);
    // The weight is in hundredths, so 100 is the 1 that takes the place of an unreadable number.
    // The minimum is parsed with the comma, and the maximum left empty becomes null and not 0.
    EXPECT_EQ(d->weight, 100) << "not a number is 1";
    EXPECT_DOUBLE_EQ(d->range_min.toDouble(), 1.5);
    EXPECT_TRUE(xp::varIsNull(d->range_max));
    EXPECT_TRUE(d->Changed);
    EXPECT_TRUE(TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Учёба")))->ChildChanged);
    EXPECT_EQ(f->TreeTag(), 1);

    // Without a short name the focus stays.
    f->edtShortName->clear();
    f->FocusIndicator(average);
    EXPECT_EQ(f->FocusedIndicator(), olymp);
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Задайте краткое название"));
    // With both names empty the message is about the full name, so that check comes before the one
    // for the short name.
    f->edtindicatorName->clear();
    f->FocusIndicator(average);
    EXPECT_EQ(f->StatusBar1->currentMessage(), QStringLiteral("Задайте наименование"));
    f->edtindicatorName->setText(QStringLiteral("Олимпиады"));
    f->edtShortName->setText(QStringLiteral("ОЛ"));
    // Once both names are back the same move succeeds, and the earlier warning is removed from the
    // status bar.
    f->FocusIndicator(average);
    EXPECT_EQ(f->FocusedIndicator(), average);
    EXPECT_TRUE(f->StatusBar1->currentMessage().isEmpty());

    // A group offers the aggregates, a computed indicator its source.
    f->FocusIndicator(byTitle(f, QStringLiteral("Дисциплина")));
    EXPECT_EQ(f->cbCalculation->currentText(), QStringLiteral("Средний балл"));
    EXPECT_TRUE(f->PeriodOptionsPanel->isHidden());
    f->FocusIndicator(byTitle(f, QStringLiteral("Учёба")));
    // For a group the box lists four aggregates in place of the data sources, and the settings for
    // manual input are hidden. The stipend box is closed because the mark of a group follows from
    // its children.
    EXPECT_EQ(f->cbCalculation->count(), 4);
    EXPECT_TRUE(f->PanelIndManual->isHidden());
    EXPECT_FALSE(f->cbForGrant->isEnabled());
}

TEST_F(RatingSchema, NewIndicatorsAreNumberedByTheirPlace)
{
    TRatingSchemaEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->btnNewIndicator->click();
    f->edtShortName->setText(QStringLiteral("А"));
    f->btnNewIndicator->click();
    f->edtShortName->setText(QStringLiteral("Б"));
    // The button inserts behind the focused node, so with the second in focus the new one becomes
    // the third: sorting 3, path ".3" and the title "Показатель" followed by that path.
    f->FocusIndicator(f->ChildNodes(nullptr).value(1));
    f->btnNewIndicator->click();
    PNode third = f->FocusedIndicator();
    ASSERT_TRUE(third);
    TRatingIndicatorData *d = TRatingSchemaEditForm::NodeData(third);
    EXPECT_EQ(d->title, QStringLiteral("Показатель.3"));
    EXPECT_EQ(d->weight, 100);
    EXPECT_EQ(d->sorting, 3);
    EXPECT_EQ(f->IndicatorPath(third), QStringLiteral(".3"));
    f->edtShortName->setText(QStringLiteral("В"));
    // Into the first node, after it, then moved.
    f->FocusIndicator(f->ChildNodes(nullptr).value(0));
    // This button adds a child of the focused node, hence the longer path ".1.1" in the title.
    f->btnToGroupClick();
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(f->FocusedIndicator())->title, QStringLiteral("Показатель.1.1"));
    f->edtShortName->setText(QStringLiteral("Г"));
    f->FocusIndicator(f->ChildNodes(nullptr).value(0));
    f->btnNewIndicatorClick();
    // The title is made from the place at the moment of adding and is not changed for nodes
    // already there. The older "Показатель.2" moves to the third place but keeps its name, so two
    // nodes now share it.
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(f->FocusedIndicator())->title, QStringLiteral("Показатель.2"));
    f->edtShortName->setText(QStringLiteral("Д"));
    // The first step takes the node from place 2 to place 1; the second finds nothing above it and
    // has to change nothing.
    f->BtnUpClick();
    f->BtnUpClick();
    EXPECT_EQ(treeLines(f), (QStringList{QStringLiteral("Показатель.2"), QStringLiteral("Показатель.1"),
                                         QStringLiteral("  Показатель.1.1"), QStringLiteral("Показатель.2"),
                                         QStringLiteral("Показатель.3")}));
    // One step down puts the node back behind "Показатель.1", at index 1 of the top level.
    f->btnDownClick();
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(f->ChildNodes(nullptr).value(1))->title, QStringLiteral("Показатель.2"));
    // Search from the focused node on, upper case, no wrap-around.
    f->FocusIndicator(f->ChildNodes(nullptr).value(0));
    f->ind2search->setText(QStringLiteral("показатель.1.1"));
    // The search is typed in lower case and still finds the node. The second search begins after
    // the node now in focus and does not return to the top, so it ends with the message although a
    // match exists.
    f->btnSearchClick();
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(f->FocusedIndicator())->title, QStringLiteral("Показатель.1.1"));
    EXPECT_EQ(boxes([&] { f->btnSearchClick(); }, {ok()}), QStringList{QStringLiteral("Показатель не найден")});
}

TEST_F(RatingSchema, AGroupHoldingAnIndicatorWithValuesIsNotDeleted)
{
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    PNode service = byTitle(f, QStringLiteral("Служба"));
    // The group is collapsed on purpose: the refused deletion must expand it and move the focus to
    // the indicator that holds the value.
    f->IndicatorsTree->SetExpanded(service, false);
    f->FocusIndicator(service);
    EXPECT_EQ(boxes([&] { f->btnDeleteIndicatorClick(); }, {ok()}),
              QStringList{QStringLiteral("По показателю введены данные.")});
    EXPECT_EQ(f->FocusedIndicator(), byTitle(f, QStringLiteral("Дисциплина")));
    EXPECT_TRUE(f->IndicatorsTree->Expanded(service));
    EXPECT_EQ(f->IndicatorsTree->topLevelItemCount(), 2);
    // A node without values goes, its siblings renumbered.
    f->FocusIndicator(byTitle(f, QStringLiteral("Средний балл")));
    // A value row for 9611 does exist, but its person 9999 does not, so the indicator counts as
    // having none. After the deletion its sibling moves from sorting 2 to 1.
    f->btnDeleteIndicatorClick();
    EXPECT_FALSE(byTitle(f, QStringLiteral("Средний балл")));
    EXPECT_EQ(TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Олимпиады")))->sorting, 1);
}

TEST_F(RatingSchema, GroupWeightsAreCheckedAsTheSchemaCounts)
{
    struct Case
    {
        const char *name;
        const char *rows; // schema 9590: groups and indicators
        QString warning;  // empty: passes
    };
    // The rows are (id, id_group, title, alias, weight, sorting). In the first case 0.5 + 0.4
    // gives 0,90 and a warning, in the second 0.5 + 0.5 gives 1. In the third the leading
    // indicator has weight 2, so the group is not summed and passes. In the fourth 0 + 0 gives
    // 0,00 and a warning.
    const Case cases[] = {
        {"two groups 0.5 and 0.4",
         "(9701,0,'Все','В',1,1),(9702,9701,'А','А',0.5,1),(9703,9701,'Б','Б',0.4,2),(9704,9702,'а','а',1,1),"
         "(9705,9703,'б','б',1,1)",
         QStringLiteral("для группы Все сумма весов отличается от 1.0  - 0,90")},
        {"two groups 0.5 and 0.5",
         "(9701,0,'Все','В',1,1),(9702,9701,'А','А',0.5,1),(9703,9701,'Б','Б',0.5,2),(9704,9702,'а','а',1,1),"
         "(9705,9703,'б','б',1,1)",
         QString()},
        {"first child points 2 ends the group",
         "(9701,0,'Все','В',1,1),(9702,9701,'а','а',2,1),(9703,9701,'Б','Б',0.3,2),(9705,9703,'б','б',1,1)", QString()},
        {"indicators of weight 0 only",
         "(9701,0,'Все','В',1,1),(9702,9701,'а','а',0,1),(9703,9701,'б','б',0,2)",
         QStringLiteral("для группы Все сумма весов отличается от 1.0  - 0,00")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The ids 9701 to 9703 return in each case, so the schema of the previous case is deleted
        // first. The rows name no schema themselves; the closing update puts those with a null
        // schema into 9590.
        ASSERT_TRUE(db().errorOf(QStringLiteral("delete from rating_schema where id=9590; insert into rating_schema (id, "
                                                "title) values (9590, 'Проверка'); insert into personnel_indicators (id, "
                                                "id_group, title, alias, weight, sorting) values ") +
                                 QString::fromUtf8(c.rows) + QStringLiteral("; update personnel_indicators set schema=9590 where schema is null;"))
                        .isEmpty());
        TRatingSchemaEditForm *f = open(9590);
        ASSERT_TRUE(f);
        bool valid = false;
        // In a case that passes no press is queued and an empty list is expected, so a box shown
        // by mistake fails the test.
        EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, c.warning.isEmpty() ? QStringList() : QStringList{ok()}),
                  c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        EXPECT_EQ(valid, c.warning.isEmpty());
        if (!c.warning.isEmpty()) {
            // The warning names the group, but the node selected is its first child, which is
            // where the weights have to be corrected.
            const QList<PNode> selected = f->IndicatorsTree->GetSelectedNodes();
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected[0], f->ChildNodes(byTitle(f, QStringLiteral("Все"))).value(0));
        }
        m_ref.reset();
    }
}

TEST_F(RatingSchema, ValidationStopsAtNamesStipendYearsAndTheSystemStatus)
{
    // A missing short name: the parent is selected.
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    // The short name is cleared in the node data itself, because the panel would refuse to leave a
    // node without one and the check in ValidateData would never be reached.
    TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Олимпиады")))->alias.clear();
    bool valid = true;
    EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, {ok()}), QStringList{QStringLiteral("не задано краткое название")});
    EXPECT_FALSE(valid);
    EXPECT_EQ(f->IndicatorsTree->GetSelectedNodes(), QList<PNode>{byTitle(f, QStringLiteral("Учёба"))});
    TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Олимпиады")))->alias = QStringLiteral("ОЛ");

    // "системный" only after "утверждён", and then asked.
    f->cbStatus->setCurrentIndex(4);
    valid = true;
    EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, {ok()}),
              QStringList{QStringLiteral("Простановка статуса системный возможна только для схемы со статусом утвержден.")});
    EXPECT_FALSE(valid);
    m_ref.reset();

    // Both 9501 and 9503 now hold year 9102, but only a schema marked for the stipend can block
    // another. The message therefore names 9502, which has the mark and the same year.
    ASSERT_TRUE(db().errorOf(QStringLiteral("update rating_schema set school_year='{9102}' where id=9501; insert into "
                                            "rating_schema (id, title, status, stipend, school_year) values (9503, "
                                            "'Вторая', 2, true, '{9102}');"))
                    .isEmpty());
    f = open(9503);
    ASSERT_TRUE(f);
    valid = true;
    EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, {ok()}),
              QStringList{QStringLiteral("Для расчета президентской стипендии по выбранным годам применяется другая "
                                         "схема: Стипендиальная на год 2031-2032")});
    EXPECT_FALSE(valid) << "9502 holds the stipend of 2031-2032";
    m_ref.reset();

    f = open(9502);
    ASSERT_TRUE(f);
    // Since the step above 9503 is marked for the stipend in 9102 as well. With that year still
    // ticked, the check would stop at the stipend conflict and never reach the question about the
    // status.
    f->listYears->item(1)->setCheckState(Qt::Unchecked);
    f->cbStatus->setCurrentIndex(4);
    const QString question = QStringLiteral("Простановка статуса системный сделает схему недоступной для "
                                            "редактирования. Эту операцию невозможно отменить. Продолжить?");
    valid = true;
    // The answer decides the result: No makes the validation fail, and Yes on an unchanged form
    // lets it pass.
    EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, {no()}), QStringList{question});
    EXPECT_FALSE(valid);
    EXPECT_EQ(boxes([&] { valid = f->ValidateData(); }, {yes()}), QStringList{question});
    EXPECT_TRUE(valid);
    EXPECT_TRUE(f->Modified);
}

TEST_F(RatingSchema, ANewSchemaIsSavedWithItsYearsAndTreeAndNoStatusStamp)
{
    TRatingSchemaEditForm *f = open(0);
    ASSERT_TRUE(f);
    // The quotes in the title have to reach the database as text, which is why the lookup below
    // doubles them.
    f->Table->FieldByName(u"title")->SetAsString(QStringLiteral("Новая схема 'Р'"));
    f->listYears->item(1)->setCheckState(Qt::Checked);
    f->btnNewIndicator->click();
    f->edtShortName->setText(QStringLiteral("Г"));
    // From here the nodes are a child of the first group and then a sibling behind that child,
    // giving 1.1 and 1.2 under 1. Only the first child gets a typed weight; the second keeps the
    // default 1.
    f->btnToGroupClick();
    f->edtShortName->setText(QStringLiteral("И"));
    f->edtCoeff->setText(QStringLiteral("0,25"));
    f->btnNewIndicatorClick();
    f->edtShortName->setText(QStringLiteral("К"));
    EXPECT_TRUE(boxes([&] { f->SaveButtonClick(); }).isEmpty());
    const QString id = scalar(QStringLiteral("select id from rating_schema where title='Новая схема ''Р'''"));
    ASSERT_FALSE(id.isEmpty());
    // Each null is turned into "-". Three of them show that status, status_update and status_mid
    // stay null when no status was picked, even though the current user is known.
    EXPECT_EQ(scalar(QStringLiteral("select coalesce(status::text,'-') || coalesce(status_update::text,'-') || "
                                    "coalesce(status_mid::text,'-') || school_year::text from rating_schema where id=") + id),
              QStringLiteral("---{9102}"));
    EXPECT_EQ(storedTree(id.toInt()), QStringLiteral("Показатель.1<>1 1; Показатель.1.1<Показатель.1>1 0.25; "
                                                     "Показатель.1.2<Показатель.1>2 1"));
    openList();
    // The last column is a boolean, and either spelling of it is accepted.
    EXPECT_TRUE(listRows().contains(id + QStringLiteral("|Новая схема 'Р'|новый|False")) ||
                listRows().contains(id + QStringLiteral("|Новая схема 'Р'|новый|false")))
        << listRows().join(u'\n').toStdString();
}

TEST_F(RatingSchema, AChangedSchemaIsRewrittenAndStampedWhenItsStatusChanges)
{
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    // The stored status is null, so picking index 1 is a change and the save must stamp the user
    // and the time.
    f->cbStatus->setCurrentIndex(1);
    f->listYears->item(0)->setCheckState(Qt::Unchecked);
    f->FocusIndicator(byTitle(f, QStringLiteral("Служба")));
    // Moving the second group up swaps the sorting of both groups, and each takes its children
    // along.
    f->BtnUpClick();
    f->FocusIndicator(byTitle(f, QStringLiteral("Олимпиады")));
    f->btnDeleteIndicatorClick();
    f->SaveButtonClick();
    // With its only year unticked the schema stores an empty array, {}, and not null.
    EXPECT_EQ(scalar(QStringLiteral("select status || ' ' || status_mid || ' ' || (status_update is not null) || ' ' || "
                                    "school_year::text from rating_schema where id=9501")),
              QStringLiteral("1 9302 true {}"));
    EXPECT_EQ(storedTree(9501), QStringLiteral("Служба<>1 0.5; Дисциплина<Служба>1 1; Учёба<>2 0.5; "
                                               "Средний балл<Учёба>1 2"));
    // Counts by id over all schemas, so a row that was merely detached from 9501 would still be
    // found.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_indicators where id=9612")), QStringLiteral("0"));
}

TEST_F(RatingSchema, AFailedSaveLeavesNothingAndTheNextSaveWritesItAll)
{
    TRatingSchemaEditForm *f = open(0);
    ASSERT_TRUE(f);
    f->Table->FieldByName(u"title")->SetAsString(QStringLiteral("Откат"));
    f->btnNewIndicator->click();
    f->edtShortName->setText(QStringLiteral("Д"));
    f->btnToGroupClick();
    // Longer than the column: the insert of the child fails.
    f->edtindicatorName->setText(QString(300, u'я'));
    f->edtShortName->setText(QStringLiteral("Е"));
    // The schema and its group are written before the child, which needs the id of its parent. The
    // error thus comes after successful inserts, and the two zero counts show that they were
    // rolled back.
    EXPECT_ANY_THROW(f->SaveButtonClick());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rating_schema where title='Откат'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_indicators where title like 'Показатель%'")),
              QStringLiteral("0"));
    // The form must forget the rolled-back keys as well. If it kept them, the next save would take
    // the schema or its nodes for stored rows and refer to ids that are not in the database.
    EXPECT_TRUE(f->IsNewRecord());
    for (PNode n = f->IndicatorsTree->GetFirst(); n; n = f->IndicatorsTree->GetNext(n))
        EXPECT_EQ(TRatingSchemaEditForm::NodeData(n)->id, 0);
    f->edtindicatorName->setText(QStringLiteral("Вложенный"));
    // Setting the text moves no focus, so the exit of the panel is called by hand to store the
    // shorter title into the node before saving.
    f->PanelIndicatorExit();
    f->SaveButtonClick();
    const QString id = scalar(QStringLiteral("select id from rating_schema where title='Откат'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(storedTree(id.toInt()), QStringLiteral("Показатель.1<>1 1; Вложенный<Показатель.1>1 1"));
}

TEST_F(RatingSchema, ThePrintFillsTheTablesAndRunsTheReport)
{
    TReportShowRecorder reports;
    setReportShower(&reports);
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    f->btnPrintClick();
    // Reads the rows of the latest print as "number title level children". It is called after both
    // prints, so rows left over from the first would show up in the second result.
    auto rows = [this] {
        std::unique_ptr<TqdmQuery> q = dm().CreateDataSetFromSQL(
            QStringLiteral("select string_agg(number || ' ' || title || ' ' || level || ' ' || cnt, '; ' order by dnum) "
                           "from tmp_indicators"));
        return q->Fields()[0]->AsString();
    };
    EXPECT_EQ(rows(), QStringLiteral("1 Учёба 0 2; 1.1 Средний балл 1 0; 1.2 Олимпиады 1 0; 2 Служба 0 1; 2.1 Дисциплина 1 0"));
    std::unique_ptr<TqdmQuery> s = dm().CreateDataSetFromSQL(QStringLiteral("select id from tmp_schema"));
    EXPECT_EQ(s->Fields()[0]->AsInteger(), 9501);
    // With the stipend option only the marked indicator 9612 and its group are left. They keep the
    // numbers of the full tree: the indicator is still 1.2, and the group still counts 2 children.
    f->rptStipend->setChecked(true);
    f->btnPrintClick();
    EXPECT_EQ(rows(), QStringLiteral("1 Учёба 0 2; 1.2 Олимпиады 1 0"));
    ASSERT_EQ(reports.Calls.size(), 2);
    EXPECT_EQ(reports.Calls[1].Name, QStringLiteral("Рейтинговая схема"));
    QStringList names;
    for (const auto &p : reports.Calls[1].Params)
        names << p.first;
    for (const char *n : {"UserName", "GOU_Name", "Dep_Logo", "GOU_Logo", "Dep_Name", "mode"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    // The mode is 1 for the stipend print. The loop above has already made sure that the parameter
    // is there, so this check cannot pass for want of it.
    for (const auto &p : reports.Calls[1].Params) {
        if (p.first == QLatin1String("mode")) {
            EXPECT_EQ(p.second.toInt(), 1);
        }
    }
}

TEST_F(RatingSchema, APrintWithoutTheRightIsRefusedAndANewSchemaIsNotPrinted)
{
    TReportShowRecorder reports;
    setReportShower(&reports);
    // Takes away the right to this one report, under the same name as the report itself, and
    // leaves all the others at full access.
    m_access.Levels.insert(QStringLiteral("Рейтинговая схема"), QStringLiteral("Нет"));
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    EXPECT_EQ(boxes([&] { f->btnPrintClick(); }, {ok()}),
              QStringList{QStringLiteral("Вы не имеете права составлять данный отчёт.")});
    EXPECT_TRUE(reports.Calls.isEmpty());
    m_ref.reset();
    // The right is given back, so the missing report below is due to the unsaved schema and not to
    // a refusal.
    m_access.Levels.clear();
    f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(boxes([&] { f->btnPrintClick(); }).isEmpty());
    EXPECT_TRUE(reports.Calls.isEmpty());
}

TEST_F(RatingSchema, TheExportEqualsTheGoldenFile)
{
    TRatingSchemaEditForm *f = open(9520);
    ASSERT_TRUE(f);
    QString proposed;
    // This runner captures by reference, which holds because the export calls it while this test
    // is still running. It notes the proposed file name and answers with the one in the temporary
    // directory.
    xp::setFileDialogRunner([&](QFileDialog &d) {
        proposed = d.selectedFiles().value(0);
        return path(QStringLiteral("out.xml"));
    });
    f->ExportButtonClick();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral(".xml")));
    // The comparison is byte for byte, line ends included. Schema 9520 has a title with quotes, a
    // description with outer blanks and a tab, and texts with "&" and "<", so escaping is covered
    // too.
    const QByteArray golden = readFile(QStringLiteral(RATING_TEST_DATA "/rating_schema_export.xml"));
    // An unreadable file reads as empty, so without this check a missing golden file would equal a
    // missing export.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(readFile(path(QStringLiteral("out.xml"))), golden);
}

TEST_F(RatingSchema, AnIndicatorWithoutItsSourceStopsTheExportAndWritesNothing)
{
    TRatingSchemaEditForm *f = open(9520);
    ASSERT_TRUE(f);
    // 9499 is none of the rows in rating_data_sources, which holds 9401 and 9402. The export has
    // no source name to write for the indicator, and the exception must name that indicator.
    TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Средний балл")))->calculated = 9499;
    answerFile(path(QStringLiteral("none.xml")));
    try {
        f->ExportButtonClick();
        ADD_FAILURE() << "the export went on";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Средний балл"))) << e.what();
    }
    // The failure has to leave no file behind, not even an empty or a partial one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("none.xml"))));
}

TEST_F(RatingSchema, TheEditorImportFillsAnEmptyTreeWithNewRows)
{
    // One group with a manual indicator, one naming an unknown source and one naming a known
    // source. The odd values, such as weight "x" and range_to "много", test the defaults, and the
    // Comment element must be passed over without making a node.
    const QByteArray file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<QOVA_Rating_Schema title=\"Чужая\" status=\"approved\" stipend=\"true\">\r\n"
        "<description>Из файла</description>\r\n"
        "<Content>\r\n"
        "<Block title=\"Группа\" alias=\"Г\" weight=\"1\" aggregate=\"max\" >\r\n"
        "<hint>подсказка</hint> \r\n"
        "<Content>\r\n"
        "<Indicator title=\"Ручной\" alias=\"Р\" weight=\"0.5\" input=\"manual\" type=\"float\" range_from=\"2.5\" "
        "range_to=\"2.7\" fill=\"3\" forgrant=\"no\" period=\"none\" degree_tree_id=\"5\" >\r\n</Indicator>\r\n"
        "<Indicator title=\"Чужой источник\" alias=\"Ч\" weight=\"x\" input=\"Нет такого\" fill=\"3\" period=\"max\" "
        "range_to=\"много\" >\r\n</Indicator>\r\n"
        "<Indicator title=\"Из источника\" alias=\"И\" input=\"Олимпиады\" period=\"середина\" >\r\n</Indicator>\r\n"
        "<Comment/>\r\n"
        "</Content>\r\n"
        "</Block>\r\n"
        "</Content>\r\n"
        "</QOVA_Rating_Schema>\r\n";
    writeFile(path(QStringLiteral("in.xml")), file);
    answerFile(path(QStringLiteral("in.xml")));

    // A tree with nodes takes nothing.
    TRatingSchemaEditForm *f = open(9501);
    ASSERT_TRUE(f);
    // Schema 9501 already has two groups. The import must neither replace them nor add to them.
    f->ImportButtonClick();
    EXPECT_EQ(f->IndicatorsTree->topLevelItemCount(), 2);
    m_ref.reset();

    f = open(0);
    ASSERT_TRUE(f);
    // The title is set on the form and differs from the one in the file. The lookup by "Импорт"
    // after the save shows that the title of the form is kept, while the description does come
    // from the file.
    f->Table->FieldByName(u"title")->SetAsString(QStringLiteral("Импорт"));
    f->ImportButtonClick();
    EXPECT_EQ(treeLines(f), (QStringList{QStringLiteral("Группа"), QStringLiteral("  Ручной"),
                                         QStringLiteral("  Чужой источник"), QStringLiteral("  Из источника")}));
    EXPECT_EQ(f->edComment->toPlainText(), QStringLiteral("Из файла"));
    EXPECT_EQ(f->TreeTag(), 1);
    const TRatingIndicatorData *group = TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Группа")));
    // The aggregate "max" is stored as number 2.
    EXPECT_EQ(group->calculated, 2);
    EXPECT_EQ(group->hint, QStringLiteral("подсказка"));
    EXPECT_TRUE(xp::varIsNull(group->range_min)) << "a group has no range";
    const TRatingIndicatorData *manual = TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Ручной")));
    EXPECT_EQ(manual->weight, 50);
    EXPECT_EQ(manual->value_type, 1);
    // Range ends are rounded to whole numbers, a half going to the even neighbour: 2.5 becomes 2
    // and 2.7 becomes 3.
    EXPECT_EQ(manual->range_min.toDouble(), 2.0);
    EXPECT_EQ(manual->range_max.toDouble(), 3.0);
    EXPECT_EQ(manual->auto_copy_period, 3);
    // The file says forgrant="no", yet the mark is set because the attribute exists; its value is
    // not read.
    EXPECT_TRUE(manual->forgrant) << "present is enough";
    EXPECT_EQ(manual->period_calculated, 4);
    EXPECT_EQ(manual->degree_tree_id, 5);
    const TRatingIndicatorData *foreign = TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Чужой источник")));
    // Weight "x" is not a number and becomes 1, held as 100. The unknown source gives 0, the value
    // of a manual indicator, but the attributes for manual input, fill and period, are still left
    // out.
    EXPECT_EQ(foreign->weight, 100);
    EXPECT_EQ(foreign->calculated, 0);
    EXPECT_EQ(foreign->auto_copy_period, 0) << "no manual attributes for a source";
    EXPECT_EQ(foreign->period_calculated, 0);
    EXPECT_TRUE(xp::varIsNull(foreign->range_min));
    // An unreadable end of the range becomes 1, whereas the missing start above stays null.
    EXPECT_EQ(foreign->range_max.toDouble(), 1.0);
    const TRatingIndicatorData *sourced = TRatingSchemaEditForm::NodeData(byTitle(f, QStringLiteral("Из источника")));
    EXPECT_EQ(sourced->calculated, 9402);
    // All nodes must have id 0, so that the save inserts them as new rows.
    for (PNode n = f->IndicatorsTree->GetFirst(); n; n = f->IndicatorsTree->GetNext(n))
        EXPECT_EQ(TRatingSchemaEditForm::NodeData(n)->id, 0);

    f->SaveButtonClick();
    const QString id = scalar(QStringLiteral("select id from rating_schema where title='Импорт'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(storedTree(id.toInt()), QStringLiteral("Группа<>1 1; Ручной<Группа>1 0.5; Чужой источник<Группа>2 1; "
                                                     "Из источника<Группа>3 1"));
    EXPECT_EQ(scalar(QStringLiteral("select range_min || '-' || range_max || ' ' || period_calculated from "
                                    "personnel_indicators where title='Ручной'")),
              QStringLiteral("2-3 4"));
}

TEST_F(RatingSchema, AFileOfAnotherRootIsIgnoredSilently)
{
    // The root has another name but holds an Indicator, so an import that searched for indicators
    // without looking at the root would be caught. Both the import of the record form and that of
    // the list have to stay silent.
    writeFile(path(QStringLiteral("other.xml")), "<?xml version=\"1.0\"?><Other><Content><Indicator title=\"x\"/></Content></Other>");
    answerFile(path(QStringLiteral("other.xml")));
    TRatingSchemaEditForm *f = open(0);
    ASSERT_TRUE(f);
    EXPECT_TRUE(boxes([&] { f->ImportButtonClick(); }).isEmpty());
    EXPECT_EQ(f->IndicatorsTree->topLevelItemCount(), 0);
    openList();
    const QString before = scalar(QStringLiteral("select count(*) from rating_schema"));
    EXPECT_TRUE(boxes([&] { m_list->ImportButtonClick(); }).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rating_schema")), before);
}

TEST_F(RatingSchema, TheListImportCreatesTheSchemaAndItsTree)
{
    struct Case
    {
        const char *status;
        QString shown;
        int stored;
    };
    // Only the exact lower-case "approved" is known. A missing status and "Approved" are both
    // stored as -1, for which the list shows an empty status.
    const Case cases[] = {{"approved", QStringLiteral("утверждён"), 2},
                          {nullptr, QString(), -1},
                          {"Approved", QString(), -1}};
    openList();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status ? c.status : "none");
        // The running number gives each case a title of its own, so the lookup finds exactly the
        // schema just imported.
        const QString title = QStringLiteral("Импорт %1").arg(++n);
        const QByteArray status = c.status ? QByteArray(" status=\"") + c.status + "\"" : QByteArray();
        const QByteArray file =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QOVA_Rating_Schema title=\"" + title.toUtf8() + "\"" + status +
            " stipend=\"true\">\r\n<description>Описание</description>\r\n<Content>\r\n"
            "<Block title=\"Группа\" alias=\"Г\" sorting=\"1\" degree_tree_id=\"4\" >\r\n<Content>\r\n"
            "<Indicator title=\"Ручной\" alias=\"Р\" sorting=\"1\" input=\"Олимпиады\" lookforgrant=\"1\" "
            "forgrant=\"false\" fill=\"2\" >\r\n</Indicator>\r\n"
            "<Indicator title=\"Второй\" alias=\"В\" sorting=\"2\" weight=\"0.25\" input=\"manual\" fill=\"2\" "
            "cumulative=\"1\" period=\"avg\" range_to=\"2.5\" >\r\n</Indicator>\r\n"
            "</Content>\r\n</Block>\r\n</Content>\r\n</QOVA_Rating_Schema>\r\n";
        writeFile(path(QStringLiteral("list.xml")), file);
        answerFile(path(QStringLiteral("list.xml")));
        m_list->ImportButtonClick();
        const QString id = scalar(QStringLiteral("select id from rating_schema where title='%1'").arg(title));
        ASSERT_FALSE(id.isEmpty());
        // The creator is the current user 9302 and the creation time is filled in. The years stay
        // null.
        EXPECT_EQ(scalar(QStringLiteral("select status || ' ' || stipend || ' ' || who_create || ' ' || description || "
                                        "' ' || (when_create is not null) || ' ' || coalesce(school_year::text,'-') "
                                        "from rating_schema where id=") + id),
                  QStringLiteral("%1 true 9302 Описание true -").arg(c.stored));
        EXPECT_EQ(storedTree(id.toInt()), QStringLiteral("Группа<>1 1; Ручной<Группа>1 1; Второй<Группа>2 0.25"));
        // The first indicator has a source, 9402: its fill="2" is dropped, and forgrant="false"
        // still sets the mark. The second is manual: fill 2 is kept, cumulative is set, "avg"
        // becomes 1 and range_to 2.5 is rounded to 2. concat_ws leaves nulls out, so a null in
        // range_max is turned into "-" to keep its place; a null elsewhere would shorten the row
        // and fail the comparison.
        EXPECT_EQ(scalar(QStringLiteral("select string_agg(concat_ws(' ', title, calculated, forgrant, degree_tree_id, "
                                        "auto_copy_period, cumulative, period_calculated, coalesce(range_max::text, '-'), "
                                        "link), '; ' order by sorting) from personnel_indicators where schema=") + id +
                         QStringLiteral(" and id_group<>0")),
                  QStringLiteral("Ручной 9402 t 0 0 f 0 - 0; Второй 0 f 0 2 t 1 2 0"));
        // Starts as false, so a schema that does not show up in the list fails as well. The list
        // is read without a refresh by the test, so the import must have brought the new row in.
        bool listed = false;
        for (const QString &row : listRows())
            if (row.startsWith(id + u'|'))
                listed = row.section(u'|', 2, 2) == c.shown;
        EXPECT_TRUE(listed) << listRows().join(u'\n').toStdString();
    }
}

TEST_F(RatingSchema, AListImportThatFailsHalfWayLeavesNoSchema)
{
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QOVA_Rating_Schema title=\"Обрыв\" "
                            "status=\"new\">\r\n<Content>\r\n<Block title=\"Группа\" alias=\"Г\" >\r\n<Content>\r\n"
                            "<Indicator title=\"" + QByteArray(300, 'x') + "\" alias=\"Д\" input=\"manual\" >\r\n"
                            "</Indicator>\r\n</Content>\r\n</Block>\r\n</Content>\r\n</QOVA_Rating_Schema>\r\n";
    writeFile(path(QStringLiteral("broken.xml")), file);
    openList();
    // ImportFile is called directly, without the button and the file dialog. The 300 characters of
    // the indicator title do not fit, and by then the schema and its group have been written, so
    // the two counts below test the rollback.
    EXPECT_ANY_THROW(m_list->ImportFile(path(QStringLiteral("broken.xml"))));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rating_schema where title='Обрыв'")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_indicators where title='Группа'")), QStringLiteral("0"));
}

TEST_F(RatingSchema, TheListShowsEverySchemaAndItsRules)
{
    openList();
    EXPECT_EQ(m_list->windowTitle(), QStringLiteral("Системы рейтинговой оценки"));
    QString sql;
    m_list->GetSQL(sql);
    // The query text itself is pinned, including the line end after the caption of the title
    // column.
    EXPECT_TRUE(sql.contains(QStringLiteral("as \"Название\", \r\ncase coalesce(status,0)")));
    const xp::MemTable *t = m_list->DataSource()->MemTable();
    QStringList captions;
    for (int c = 0; c < t->fieldCount(); ++c)
        captions << t->column(c).DisplayLabel;
    // The first column is the key and is left out of the comparison.
    EXPECT_EQ(captions.mid(1), (QStringList{QStringLiteral("Название"), QStringLiteral("Статус"), QStringLiteral("Стипендия")}));
    // The four schemas of the fixture are ordered by title, not by id: 9505 comes first.
    const QStringList rows = listRows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("9505|Испорченная|новый|")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("9501|Рейтинг курсантов|новый|"))) << "a null status";
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("9502|Стипендиальная|утверждён|")));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("9520|Схема \"А\"|кандидат|")));
    EXPECT_TRUE(m_list->ImportButton->isEnabled());

    // The right is changed before a new list is opened, so that the form is built with the lower
    // access.
    m_access.Fallback = QStringLiteral("Чтение");
    openList();
    EXPECT_FALSE(m_list->ImportButton->isEnabled()) << "a read-only user";
}

TEST_F(RatingSchema, DeletingASchemaFollowsItsRules)
{
    // Schema 9544 has a value on an indicator at the top level, while in 9545 the value sits on
    // group 9742, which has a child. Only the first kind blocks the deletion.
    ASSERT_TRUE(db().errorOf(QStringLiteral(
                                 "insert into rating_schema (id, title, status) values (9541, 'Системная', 4), (9542, "
                                 "'Утверждённая', 2), (9543, 'Архивная', 3), (9544, 'С данными', NULL), (9545, 'Значения "
                                 "у группы', 1); insert into personnel_indicators (id, schema, id_group, title, alias) "
                                 "values (9741, 9544, 0, 'И', 'И'), (9742, 9545, 0, 'Г', 'Г'), (9743, 9545, 9742, 'И', "
                                 "'И'); insert into personnel_rating_values (mid, indicator) values (9301, 9741), "
                                 "(9301, 9742);"))
                    .isEmpty());
    struct Case
    {
        qint32 id;
        QString refusal;
    };
    // The refusals cover the statuses 4 and 2 and the schema with data. The archived schema with
    // status 3 and the one with a value on its group may go.
    const Case cases[] = {{9541, QStringLiteral("Нельзя удалить системную схему")},
                          {9542, QStringLiteral("Нельзя удалить утвержденную схему")},
                          {9544, QStringLiteral("Нельзя удалить схему, по ней введены данные.")},
                          {9543, QString()},
                          {9545, QString()}};
    std::unique_ptr<TxpTableEvents> rules =
        CreateTableEventsFor(nullptr, QStringLiteral("rating_schema"), QStringLiteral("id"), QString());
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->GetKeyField(), QStringLiteral("id"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        bool allowed = false;
        // CanDelete only answers and deletes nothing, so 9545 is still there for the real deletion
        // below.
        EXPECT_EQ(boxes([&] { allowed = rules->CanDelete(c.id); }, c.refusal.isEmpty() ? QStringList() : QStringList{ok()}),
                  c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        EXPECT_EQ(allowed, c.refusal.isEmpty());
    }
    // The list's delete takes the indicators with the schema.
    m_access.Levels.insert(QStringLiteral("Очистка БД"), QStringLiteral("Нет"));
    openList();
    // The deletion acts on the current record, so the list is first moved to 9545. The schema and
    // both of its indicators must be gone afterwards.
    m_list->DataSource()->LocateID(9545);
    EXPECT_EQ(boxes([&] { m_list->DeleteButtonClick(); }, {yes()}), QStringList{QStringLiteral("Удалить запись?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rating_schema where id=9545")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from personnel_indicators where schema=9545")), QStringLiteral("0"));
}

TEST_F(RatingSchema, TheListOpensTheRecordFormFromTheRegistry)
{
    EXPECT_TRUE(m_registry.FindForm(QStringLiteral("CreateRatingSchemaLookForm")));
    openList();
    QString opened;
    {
        xp::testing::ModalDriver driver;
        // The step puts itself back in the queue while the widget it is given is not the record
        // form, and so waits for the right one. It is captured by reference and has to live until
        // the click on AddButton returns.
        std::function<void(QWidget *)> act = [&](QWidget *w) {
            auto *f = qobject_cast<TRatingSchemaEditForm *>(w);
            if (!f) {
                driver.then(act);
                return;
            }
            opened = f->ClassName() + u' ' + QString::number(f->IsNewRecord());
            // Cancelling closes the form; without this the click on AddButton would not return.
            f->CancelButton->click();
        };
        driver.then(act);
        m_list->AddButton->click();
    }
    // The 1 is IsNewRecord as a number: the button opens an empty record and not the current one.
    EXPECT_EQ(opened, QStringLiteral("TRatingSchemaEditForm 1"));
}

} // namespace
