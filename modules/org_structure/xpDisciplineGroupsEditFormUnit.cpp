/*
 * Edits one row of discipline_groups and, on a second page, lists the courses that belong to the
 * group and adds more. Many editors here are plain controls: LoadData fills them from the row, and
 * SaveData writes them back, with the name and the alias also copied into the row as the user
 * types. The course page works directly on the courses table by SQL and needs a record that
 * already has a key, so NewData hides it and LoadData shows it again. Saving runs the base save
 * and a follow-up statement on the sorting inside one transaction.
 */
#include "xpDisciplineGroupsEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "DataSource.h"
#include "DisciplineArchiveCheck.h"
#include "Field.h"
#include "Format.h"
#include "RefBookForm.h"
#include "VarUtils.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxeditors.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TxpDisciplineGroupsEditForm::TxpDisciplineGroupsEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    // The table name, its key and the controls must exist before FinishCreate completes the
    // creation that TDeferredCreate put off.
    buildUi();
    FinishCreate();
}

TxpDisciplineGroupsEditForm::~TxpDisciplineGroupsEditForm() = default;

void TxpDisciplineGroupsEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpDisciplineGroupsEditForm"));
    Table->SetTableName(QStringLiteral("discipline_groups"));
    Table->KeyField = QStringLiteral("dis_group_id");
    // Offers only the cycles with status 1; FormShow opens the list.
    m_cycles = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("SELECT dis_cycle_id, concat_ws(' ', dis_cycle_index, dis_cycle)::varchar(254) AS name "
                             "FROM discipline_cycles WHERE status = 1 ORDER BY dis_cycle"));
    PageControl = xp::addFormPageControl(this);
    tsMain = xp::addFormPage(PageControl, QStringLiteral("tsMain"), QStringLiteral("Главная"));
    tsCourses = xp::addFormPage(PageControl, QStringLiteral("tsCourses"), QStringLiteral("Дисциплины РПД"));

    xp::TRefBookEditors e(this, tsMain);
    edtIndex = e.Text(QStringLiteral("edtIndex"), QStringLiteral("Индекс группы"), QStringLiteral("discipline_index"), 10);
    // Plain text, not bound to discipline_group: edtNameChange and SaveData carry the value to the
    // row.
    edtName = e.PlainText(QStringLiteral("edtName"), QStringLiteral("Группа дисциплин"), 0);
    edtCycle = e.Lookup(QStringLiteral("edtCycle"), QStringLiteral("Цикл"), QStringLiteral("dis_cycle_id"), *m_cycles,
                        QStringLiteral("dis_cycle_id"), QStringLiteral("name"));
    // Display only: edtCycleChange derives the text from the chosen cycle, and nothing writes it
    // to the row.
    edtType = e.PlainText(QStringLiteral("edtType"), QStringLiteral("Тип (по циклу)"), 0);
    edtType->setReadOnly(true);
    edtGroupAlias = e.PlainText(QStringLiteral("edtGroupAlias"), QStringLiteral("Название группы в учебном плане"), 150);
    eSorting = e.PlainText(QStringLiteral("eSorting"), QStringLiteral("Сортировка"), 4);
    xp::setPlainDigitsOnly(eSorting);
    // Makes an unbound check box on its own row of the main page. clicked fires on the user's
    // action and not on setChecked, so loading a record does not mark it modified through this
    // connection.
    auto check = [&](const char *name, const QString &caption) {
        auto *c = new TcxCheckBox(tsMain);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(caption);
        e.Row(QString(), c);
        connect(c, &QCheckBox::clicked, this, [this] { MarkModified(); });
        return c;
    };
    chkCreateProgram = check("chkCreateProgram", QStringLiteral("Создать программу РПД группы (модуля)"));
    chkExam = check("chkExam", QStringLiteral("Экзамен по группе"));
    chkHideExam = check("chkHideExam", QStringLiteral("Скрыть строку экзамена в уч.плане"));
    // The two boxes share one row because together they make up the single value of the part
    // column.
    auto *parts = new QWidget(tsMain);
    parts->setObjectName(QStringLiteral("pnlPart"));
    auto *partsLayout = new QHBoxLayout(parts);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    chkBase = new TcxCheckBox(parts);
    chkBase->setObjectName(QStringLiteral("chkBase"));
    chkBase->setText(QStringLiteral("базовая"));
    chkVariable = new TcxCheckBox(parts);
    chkVariable->setObjectName(QStringLiteral("chkVariable"));
    chkVariable->setText(QStringLiteral("вариативная"));
    partsLayout->addWidget(chkBase);
    partsLayout->addWidget(chkVariable);
    partsLayout->addStretch();
    e.AddRow(QString(), parts, chkBase);
    for (TcxCheckBox *c : {chkBase, chkVariable})
        connect(c, &QCheckBox::clicked, this, [this] { MarkModified(); });
    chkHide = e.Check(QStringLiteral("chkHide"), QStringLiteral("Скрыть в РУП и учебном плане"), QStringLiteral("hide"));
    cbStatus = e.PlainCombo(QStringLiteral("cbStatus"), QStringLiteral("Статус"), {});
    xp::fillStatusCombo(cbStatus);
    connect(cbStatus, qOverload<int>(&QComboBox::activated), this, [this] { MarkModified(); });

    auto *coursesLayout = new QVBoxLayout(tsCourses);
    CoursesGrid = new TAdvStringGrid(tsCourses);
    CoursesGrid->setObjectName(QStringLiteral("CoursesGrid"));
    coursesLayout->addWidget(CoursesGrid);
    AddCourse = new TAdvGlowButton(tsCourses);
    AddCourse->setObjectName(QStringLiteral("AddCourse"));
    AddCourse->setText(QStringLiteral("Добавить"));
    coursesLayout->addWidget(AddCourse, 0, Qt::AlignLeft);

    // textEdited reports typing only, not setText, so LoadData can fill the fields without writing
    // back to the row. Code that sets the text and wants the copy must call the handler itself, as
    // SaveButtonClick does.
    connect(edtName, &QLineEdit::textEdited, this, [this] { Guard(QStringLiteral("edtNameChange"), [this] { edtNameChange(); }); });
    connect(edtGroupAlias, &QLineEdit::textEdited, this,
            [this] { Guard(QStringLiteral("edtGroupAliasChange"), [this] { edtGroupAliasChange(); }); });
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edtName), static_cast<QLineEdit *>(edtGroupAlias),
                            static_cast<QLineEdit *>(eSorting)})
        connect(edit, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    // A null field is treated as a change that may concern the cycle too, so the type is looked up
    // again; changes of other fields are ignored and cost no query.
    connect(DataSource, &TDataSource::dataChange, this, [this](TField *field) {
        if (!field || field->FieldName().compare(QStringLiteral("dis_cycle_id"), Qt::CaseInsensitive) == 0)
            Guard(QStringLiteral("edtCycleChange"), [this] { edtCycleChange(); });
    });
    connect(AddCourse, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("AddCourseClick"), [this] { AddCourseClick(); }); });
}

void TxpDisciplineGroupsEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_cycles->Open();
}

// Writes one text into the current row, first putting the row into edit mode if it is not there
// yet. Does nothing when the table is read-only or closed.
void TxpDisciplineGroupsEditForm::copyToRow(const char *Field, const QString &Text)
{
    if (Table->ReadOnly || !Table->Active())
        return;
    if (!xp::rowEditing(this))
        Table->Edit();
    xp::setRowField(this, Field, Text);
}

void TxpDisciplineGroupsEditForm::edtNameChange()
{
    if (!ReadOnly)
        copyToRow("discipline_group", edtName->text());
}

void TxpDisciplineGroupsEditForm::edtGroupAliasChange()
{
    if (!ReadOnly)
        copyToRow("discipline_group_plan_alias", edtGroupAlias->text());
}

// Looks up the discipline type of the row's cycle in the database and shows it. Without a cycle or
// a data module the query is skipped and the empty string clears the text of the previous cycle.
void TxpDisciplineGroupsEditForm::edtCycleChange()
{
    TField *cycle = xp::rowField(this, QStringLiteral("dis_cycle_id"));
    QString type;
    TxpDataModule *dm = xpDataModule();
    if (dm && cycle && !cycle->IsNull())
        dm->GetStringFromSQL(type, xp::format(QStringLiteral("SELECT concat_ws('. ',dt.nomer,dt.name) FROM discipline_type "
                                                             "dt  JOIN discipline_cycles dc ON dc.discipline_type = "
                                                             "dt.discipline_type  WHERE dc.dis_cycle_id = %d "),
                                              {cycle->AsInteger()}));
    edtType->setText(type);
}

void TxpDisciplineGroupsEditForm::SaveButtonClick()
{
    // An empty plan alias takes the group's name. This has to come before the base handler, since
    // ValidateData refuses an empty alias; the explicit call copies the text to the row, as
    // setText does not emit textEdited.
    if (edtGroupAlias->text().isEmpty()) {
        edtGroupAlias->setText(edtName->text());
        edtGroupAliasChange();
    }
    TxpEditForm::SaveButtonClick();
}

// Rebuilds the course list from the database: a header row, then one row per course, with the
// course key kept as the object of column 0, where AddCourseClick reads it.
void TxpDisciplineGroupsEditForm::LoadCourses()
{
    CoursesGrid->setColCount(3);
    // The grid shrinks to the header and one blank row, which drops the rows of the previous
    // record; the fixed row is given up during the resize and restored after it.
    CoursesGrid->setFixedRows(0);
    CoursesGrid->setRowCount(2);
    CoursesGrid->setFixedRows(1);
    const QString headers[] = {QStringLiteral("№"), QStringLiteral("Индекс"), QStringLiteral("Наименование")};
    const int widths[] = {36, 100, 400};
    for (int c = 0; c < 3; ++c) {
        CoursesGrid->setCells(c, 0, headers[c]);
        CoursesGrid->setColWidths(c, widths[c]);
        CoursesGrid->setCells(c, 1, QString());
    }
    // Clears the key left in the first row; otherwise an empty group would still carry a course of
    // the previous record, and the picker would hide that course.
    CoursesGrid->setObjects(0, 1, QVariant());
    const qint32 group = xp::recordKey(this);
    TxpDataModule *dm = xpDataModule();
    // Without a positive record key there is nothing to query, and the list stays at its header
    // and blank row.
    if (!dm || group <= 0)
        return;
    // AND binds tighter than OR: a course belongs if its array holds the group, or if it has no
    // array and its dis_group_id is the group. With an array present, dis_group_id is not
    // consulted.
    const std::unique_ptr<TqdmQuery> q = dm->CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT cid,course_index,title from courses WHERE %0:d = any(dis_group_ids) or "
                                  "dis_group_ids is null and %0:d=dis_group_id ORDER BY title,course_index"),
                   {group}));
    int row = 1;
    for (q->First(); !q->Eof(); q->Next(), ++row) {
        // The grid starts with two rows, so the first course fits in row 1; the second, at row 2,
        // raises the count to 3.
        if (row >= CoursesGrid->RowCount())
            CoursesGrid->setRowCount(row + 1);
        CoursesGrid->setCells(0, row, QString::number(row));
        CoursesGrid->setCells(1, row, q->FieldByName(u"course_index")->AsString());
        CoursesGrid->setCells(2, row, q->FieldByName(u"title")->AsString());
        CoursesGrid->setObjects(0, row, QVariant(q->FieldByName(u"cid")->AsInteger()));
    }
}

// Lets the user pick courses not yet in the group, appends the group to each one's array and
// reloads the list. The change goes straight to the database, apart from the saving of the form's
// own record.
void TxpDisciplineGroupsEditForm::AddCourseClick()
{
    const qint32 group = xp::recordKey(this);
    TxpDataModule *dm = xpDataModule();
    if (!dm || group <= 0)
        return;
    // The 0 keeps the list from being empty, because "not in ()" is not valid SQL. With courses 5
    // and 9 in the grid the list becomes 0,5,9.
    QStringList members{QStringLiteral("0")};
    for (int row = 1; row < CoursesGrid->RowCount(); ++row) {
        const QVariant cid = CoursesGrid->Objects(0, row);
        // The blank row of an empty list has an invalid object and is passed over.
        if (cid.isValid() && xp::varToInt64(cid) > 0)
            members << QString::number(xp::varToInt64(cid));
    }
    QString chosen;
    if (!SelectValues(xp::format(QStringLiteral("select cid,title as \"Дисциплина РПД\", course_index as \"Индекс\" from "
                                                "courses where  cid not in (%s) order by title,course_index"),
                                 {members.join(u',')}),
                      QStringLiteral("courses"), QStringLiteral("cid"), this, QVariant(), chosen, QString(), QString(),
                      false, true, 0, QString(), QString(), QString(), false, false))
        return;
    // Only the picker's keys, as numbers.
    QStringList keys;
    // The keys go into the text of the statement, so each piece must parse as a positive number:
    // "5, x,-3,9" leaves 5 and 9.
    for (const QString &k : chosen.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 key = k.trimmed().toLongLong(&ok);
        if (ok && key > 0)
            keys << QString::number(key);
    }
    // An empty list would make "cid in ()", which the server rejects.
    if (keys.isEmpty())
        return;
    // A discipline without the array so far keeps the group of its
    // dis_group_id: the array starts from it.
    dm->ExecuteSQL(xp::format(QStringLiteral("update courses set dis_group_ids=(CASE WHEN dis_group_ids IS NULL AND "
                                             "dis_group_id IS NOT NULL THEN ARRAY[dis_group_id] ELSE dis_group_ids END) "
                                             "|| %d where cid in (%s); "),
                              {group, keys.join(u',')}));
    // Reads the list again, so the added courses appear and the next pick leaves them out.
    LoadCourses();
}

// Resets the unbound controls by hand, since they would otherwise keep the values of the record
// shown before.
void TxpDisciplineGroupsEditForm::NewData()
{
    TxpEditForm::NewData();
    cbStatus->SetItemIndex(0);
    edtName->clear();
    edtGroupAlias->clear();
    eSorting->clear();
    for (TcxCheckBox *c : {chkCreateProgram, chkExam, chkHideExam, chkVariable})
        c->setChecked(false);
    // A new group starts as base only, which SaveData stores as part 0.
    chkBase->setChecked(true);
    LoadCourses();
    // The main page is brought forward before the courses page is hidden, so the form does not
    // open on a page that is about to vanish.
    PageControl->setCurrentIndex(0);
    PageControl->setTabVisible(PageControl->indexOf(tsCourses), false);
}

void TxpDisciplineGroupsEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // Undoes the hiding done by NewData when the same form goes on to show an existing record.
    PageControl->setTabVisible(PageControl->indexOf(tsCourses), true);
    LoadCourses();
    auto text = [this](const QString &name) {
        TField *f = xp::rowField(this, name);
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    // NULL, a missing field and 0 all read as unticked; any other number reads as ticked.
    auto flag = [this](const QString &name) {
        TField *f = xp::rowField(this, name);
        return f && !f->IsNull() && f->AsInteger() != 0;
    };
    edtName->setText(text(QStringLiteral("discipline_group")));
    edtGroupAlias->setText(text(QStringLiteral("discipline_group_plan_alias")));
    chkCreateProgram->setChecked(flag(QStringLiteral("create_program_rpd")));
    chkExam->setChecked(flag(QStringLiteral("exam")));
    chkHideExam->setChecked(flag(QStringLiteral("hide_exam_in_plan")));
    TField *part = xp::rowField(this, QStringLiteral("part"));
    // A missing or NULL part becomes -1, which ticks neither box. Otherwise 0 is base, 1 is
    // variable and 2 is both, the reverse of the sum in SaveData.
    const qint64 p = part && !part->IsNull() ? part->AsLargeInt() : -1;
    chkBase->setChecked(p == 0 || p == 2);
    chkVariable->setChecked(p == 1 || p == 2);
    eSorting->setText(text(QStringLiteral("sorting")));
    TField *status = xp::rowField(this, QStringLiteral("status"));
    xp::showStatus(cbStatus, status ? status->AsVariant() : QVariant());
    // Called directly so that the type matches the loaded cycle without depending on a change
    // signal.
    edtCycleChange();
}

// The base checks come first, then the name, cycle, alias and part; the first failure ends the
// check. The archive check runs last and gives the final answer.
bool TxpDisciplineGroupsEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (edtName->text().isEmpty())
        return xp::refuseCheck(edtName, QStringLiteral("Укажите название группы дисциплин."));
    TField *cycle = xp::rowField(this, QStringLiteral("dis_cycle_id"));
    // Reads the row's field, which the lookup is bound to; NULL, 0 and negative keys count as no
    // cycle.
    if (!cycle || cycle->IsNull() || cycle->AsInteger() <= 0)
        return xp::refuseCheck(edtCycle, QStringLiteral("Укажите цикл группы дисциплин."));
    if (edtGroupAlias->text().isEmpty())
        return xp::refuseCheck(edtGroupAlias, QStringLiteral("Укажите название группы в учебном плане"));
    // At least one box must be ticked, as neither would give part -1 in SaveData.
    if (!chkBase->isChecked() && !chkVariable->isChecked())
        return xp::refuseCheck(chkBase, QStringLiteral("Задайте тип"));
    return xp::disciplineArchiveAllowed(
        this, cbStatus, xp::DisciplineGroupInForceSQL, QStringLiteral("dis_group_id"),
        QStringLiteral("Невозможно перевести группу в архив, т.к. имеются действующие дисциплины РПД"));
}

void TxpDisciplineGroupsEditForm::SaveData()
{
    // Taken once before the save, so the row value and the later statement agree on whether the
    // sorting was left empty.
    const bool noSorting = eSorting->text().isEmpty();
    if (!Table->ReadOnly && Table->Active()) {
        if (!xp::rowEditing(this))
            Table->Edit();
        // Base counts 1 and variable 2, less 1: base alone gives 0, variable alone 1, both 1 + 2 -
        // 1 = 2.
        xp::setRowField(this, "part", qint32((chkBase->isChecked() ? 1 : 0) + (chkVariable->isChecked() ? 2 : 0) - 1));
        xp::setRowField(this, "discipline_group", edtName->text());
        xp::setRowField(this, "discipline_group_plan_alias", edtGroupAlias->text());
        xp::setRowField(this, "create_program_rpd", qint32(chkCreateProgram->isChecked() ? 1 : 0));
        xp::setRowField(this, "exam", qint32(chkExam->isChecked() ? 1 : 0));
        xp::setRowField(this, "hide_exam_in_plan", qint32(chkHideExam->isChecked() ? 1 : 0));
        // An empty field is stored as no value rather than 0, which toInt would return for an
        // empty text.
        xp::setRowField(this, "sorting", noSorting ? QVariant() : QVariant(eSorting->text().toInt()));
        xp::setRowField(this, "status", qint32(xp::statusOf(cbStatus)));
    }
    Accepted = true;
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        TxpEditForm::SaveData();
        // ID is read after the base save, and the statement below uses it to pick out the saved
        // record.
        const qint32 key = qint32(xp::varToInt64(ID));
        // The direct update sets the sorting to NULL only when the field was empty, the save
        // succeeded, the table is writable and the key is positive.
        if (noSorting && LastSaveOK && !Table->ReadOnly && key > 0)
            xpDataModule()->ExecuteSQL(
                xp::format(QStringLiteral("UPDATE discipline_groups SET sorting = NULL WHERE dis_group_id = %0:d"), {key}));
    });
}
