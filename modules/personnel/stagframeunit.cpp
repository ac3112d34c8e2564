/*
 * Edits a person's service history in a grid backed by the work table xp_teacher_stag_tmp. Init
 * sets the rights and calls Load, which has the work table built and copies its rows to the grid.
 * The add and edit dialogs and RemoveRow change grid nodes and leave the tables alone. Save writes
 * the grid to the work table, recalculates through ExperienceFrame1, and then brings
 * xp_teacher_stag into line with the work table. A row with an empty sdid is treated as entered by
 * hand and can be deleted; a row with an sdid allows changes to a few columns only.
 */
#include "stagframeunit.h"

#include "AdvGlowButton.h"
#include "DateFormat.h"
#include "DialogConstructorUnit.h"
#include "Field.h"
#include "ModuleSql.h"
#include "FloatText.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpExperienceFrameUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

TStagFrame::TStagFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("StagFrame"));
    buildUi();
}

TStagFrame::~TStagFrame() = default;

void TStagFrame::buildUi()
{
    AddRow->setText(QStringLiteral("Добавить"));
    DeleteRow->setText(QStringLiteral("Удалить"));
    EditButton = new TAdvGlowButton(Panel2);
    EditButton->setObjectName(QStringLiteral("EditButton"));
    EditButton->setText(QStringLiteral("Изменить"));
    EditButton->setAutoDefault(false);
    // Puts the button just before DeleteRow. If DeleteRow were not in this layout, indexOf would
    // give -1 and insertWidget would append the button at the end.
    if (auto *buttons = qobject_cast<QHBoxLayout *>(Panel2->layout()))
        buttons->insertWidget(buttons->indexOf(DeleteRow), EditButton);
    // "Добавить" opens this frame's dialog, not the base's AppendRow.
    AddRow->disconnect(this);
    // The binding has to follow the disconnect above, which could otherwise remove it together
    // with the old one.
    bindButton(AddRow, QStringLiteral("AddRowClick"), [this] { AddRowClick(); });
    bindButton(EditButton, QStringLiteral("EditButtonClick"), [this] { EditButtonClick(); });

    ExperienceFrame1 = new TExperienceFrame(this);
    ExperienceFrame1->setObjectName(QStringLiteral("ExperienceFrame1"));
    StagGrid = new TxpTreeList(this);
    StagGrid->setObjectName(QStringLiteral("StagGrid"));
    StagGrid->setOptionsData({});
    StagGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    using E = TColumnEditorClass;
    // Each column starts as a read-only String cell with the given editor and maximum length; the
    // helpers below change that where needed. The names must match the strings in StagGridLoaded.
    auto add = [this](const char *name, const QString &caption, E editor, int max) {
        TcxTreeListColumn *c = StagGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QStringLiteral("String"));
        c->Properties()->setColumnEditorClass(editor);
        c->Properties()->setMaxLength(max);
        c->Properties()->setReadOnly(true);
        return c;
    };
    auto sameLine = [](TcxTreeListColumn *c) {
        c->Properties()->setDCControlPosition(TDCControlPosition::dccpSameLine);
        return c;
    };
    // Checkbox cells hold -1 for true and 0 for false. Load and WriteRowsToWorkTable use the same
    // pair, so the three have to change together.
    auto flag = [](TcxTreeListColumn *c) {
        c->DataBinding()->setValueType(QStringLiteral("Integer"));
        c->Properties()->setTrueValue(-1);
        c->Properties()->setFalseValue(0);
        return c;
    };
    // Keeps the column out of both the grid and the dialog, while its cells still carry the keys
    // that loading, deleting and saving depend on.
    auto hidden = [](TcxTreeListColumn *c) {
        c->setVisible(false);
        c->Properties()->setDCShowInDialog(false);
        return c;
    };
    add("StagDateBeginColumn", QStringLiteral("Дата С"), E::ceDatePicker, 0);
    sameLine(add("StagDateEndColumn", QStringLiteral("Дата По"), E::ceDatePicker, 0));
    add("StagNameColumn", QStringLiteral("Действие"), E::ceLookUp, 255)->Properties()->setDCNotNull(true);
    add("StagOsnColumn", QStringLiteral("Основание"), E::ceComboBox, 255)->Properties()->setDCNotNull(true);
    flag(add("StagIsPedColumn", QStringLiteral("Пед. стаж"), E::ceCheckBox, 0));
    sameLine(flag(add("StagIsMOColumn", QStringLiteral("Организация МО"), E::ceCheckBox, 0)));
    flag(add("StagIsScienceColumn", QStringLiteral("Научный стаж"), E::ceCheckBox, 0));
    sameLine(flag(add("StagIsPedScienceColumn", QStringLiteral("Научно-педагогический стаж"), E::ceCheckBox, 0)));
    add("StagPostColumn", QStringLiteral("Должность"), E::ceComboBox, 255)->Properties()->setDCNotNull(true);
    add("StagStructPodrColumn", QStringLiteral("Структурное подразделение"), E::ceDefault, 255);
    add("StagOkladColumn", QStringLiteral("Оклад"), E::ceDefault, 10)->DataBinding()->setValueType(QStringLiteral("Float"));
    add("StagOsnIDColumn", QStringLiteral("Причина увольнения"), E::ceLookUp, 255);
    hidden(add("StagSDIDColumn", QString(), E::ceDefault, 0));
    hidden(add("StagPIDColumn", QString(), E::ceDefault, 16));
    hidden(add("StagKeyColumn", QString(), E::ceDefault, 0));
    // Visible in the grid but left out of the dialog: the tariff is joined in by Load's query and
    // is not written back on save.
    add("StagTariffColumn", QStringLiteral("Тарифный разряд"), E::ceDefault, 16)->Properties()->setDCShowInDialog(false);
    // Both handlers are set before loaded() is called, since the rest of the frame needs the
    // column pointers that StagGridLoaded finds.
    StagGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("StagGridLoaded"), QStringLiteral("main"), [this] { StagGridLoaded(); });
    });
    StagGrid->setOnSelectionChanged([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("StagGridSelectionChanged"), QStringLiteral("main"),
                       [this] { StagGridSelectionChanged(); });
    });
    StagGrid->loaded();
    auto *column = static_cast<QVBoxLayout *>(layout());
    // The caller owns the item that takeAt returns, hence the delete; a widget held by that item
    // is not deleted with it.
    delete column->takeAt(0);
    column->insertWidget(0, ExperienceFrame1);
    column->insertWidget(1, StagGrid, 1);
}

// Finds the columns by name and fills the two lookup lists. It can run twice, first from buildUi
// and again from Init if the reasons could not be read the first time.
void TStagFrame::StagGridLoaded()
{
    auto find = [this](const char *name) { return StagGrid->ColumnByName(QString::fromLatin1(name)); };
    StagDateBeginColumn = find("StagDateBeginColumn");
    StagDateEndColumn = find("StagDateEndColumn");
    StagNameColumn = find("StagNameColumn");
    StagOsnColumn = find("StagOsnColumn");
    StagIsPedColumn = find("StagIsPedColumn");
    StagIsMOColumn = find("StagIsMOColumn");
    StagIsScienceColumn = find("StagIsScienceColumn");
    StagIsPedScienceColumn = find("StagIsPedScienceColumn");
    StagPostColumn = find("StagPostColumn");
    StagStructPodrColumn = find("StagStructPodrColumn");
    StagOkladColumn = find("StagOkladColumn");
    StagOsnIDColumn = find("StagOsnIDColumn");
    StagSDIDColumn = find("StagSDIDColumn");
    StagPIDColumn = find("StagPIDColumn");
    StagKeyColumn = find("StagKeyColumn");
    StagTariffColumn = find("StagTariffColumn");
    TStringList &names = StagNameColumn->Properties()->Items();
    names.Clear();
    for (const char *n : {"Прием", "Перевод", "Увольнение", "Назначение на должность"})
        names.Add(QString::fromUtf8(n));
    // The frame can be built before the data module exists. The columns and action names are ready
    // by then, and the reason list stays empty as a sign for Init.
    if (!xpDataModule())
        return;
    TStringList &reasons = StagOsnIDColumn->Properties()->Items();
    // The item text, such as "(12) name" for code 12, is what the grid cell holds. Load builds the
    // same form, and WriteRowsToWorkTable searches by it to get the id back, so the three
    // expressions must stay alike.
    dataModule().SetItemsFromSQL(&reasons,
                                 QStringLiteral("SELECT id, CONCAT('(',code,') ', shortname)::character varying(254) "
                                                "AS desc FROM c_fire_reason ORDER BY code"),
                                 false, false);
    // The blank entry lets a row have no reason. It also means that a filled list has at least one
    // item, even when the query returns nothing.
    reasons.Insert(0, QString());
}

void TStagFrame::Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Tab,
                      TChangeEvent Change)
{
    TPersonalTableFrame::Init(PersonKey, ReadOnly, People, PersonalFile, Tab, std::move(Change));
    m_readOnly = ReadOnly;
    // Made before the data module was there: the reasons come now.
    if (StagOsnIDColumn->Properties()->Items().Count() == 0)
        StagGridLoaded();
    // Rights come before Load, because Load ends by calling StagGridSelectionChanged, which
    // depends on Editable.
    ApplyRights();
    Load();
    ExperienceFrame1->Mid = PersonKey;
    ExperienceFrame1->setEnabled(!ReadOnly);
    // The end date is set to today before Recalculate, so that the calculation starts from it.
    ExperienceFrame1->eEndStagDate->setDate(xp::today());
    ExperienceFrame1->Recalculate();
    if (ReadOnly)
        StagGrid->setOptionsData({});
}

// Editing needs full access to the general service section and also to one of the two staff
// sections. Full rights to the staff section alone therefore give view mode.
void TStagFrame::ApplyRights()
{
    const QString group = QStringLiteral("Справочники");
    auto full = [&](const char *Section) {
        return AccessObjecLocal(group, QString::fromUtf8(Section)) == u"Полный";
    };
    Editable = (full("Постоянный состав. Администратор") || full("Постоянный состав"))
               && full("Постоянный состав. Общий стаж");
    for (QSpinBox *s : {ExperienceFrame1->AddDays, ExperienceFrame1->AddMonths, ExperienceFrame1->AddYears})
        s->setReadOnly(!Editable);
    AddRow->setEnabled(Editable);
    // The button stays on without edit rights, since it also opens the dialog for viewing;
    // EditButtonClick passes !Editable for that case.
    EditButton->setEnabled(true);
    EditButton->setText(Editable ? QStringLiteral("Изменить") : QStringLiteral("Просмотр"));
    // Off until StagGridSelectionChanged finds a focused row that may be deleted.
    DeleteRow->setEnabled(false);
    // This locks typing in the grid cells themselves. What the dialog lets the user change is set
    // apart from it, through DCReadOnly.
    for (int i = 0; i < StagGrid->GetColumnCount(); ++i)
        StagGrid->Columns().GetColumn(i)->Properties()->setReadOnly(true);
    Panel2->setEnabled(true);
}

// Sets the dialog locks and the delete button for the focused row, so it must run again whenever
// that row changes. Without edit rights it returns early and the delete button stays disabled, as
// ApplyRights left it.
void TStagFrame::StagGridSelectionChanged()
{
    TcxTreeListNode *node = StagGrid->GetFocusedNode();
    if (!node || !Editable)
        return;
    // An empty sdid marks a row entered by hand. RemoveRow makes the same test, and the DELETE in
    // WriteRowsToWorkTable is limited in the same way.
    const bool manual = xp::varIsEmptyOrNull(node->getValue(StagSDIDColumn->ItemIndex()));
    for (int i = 0; i < StagGrid->GetColumnCount(); ++i) {
        TcxTreeListColumn *c = StagGrid->Columns().GetColumn(i);
        const bool alwaysEditable = c == StagIsPedColumn || c == StagIsMOColumn || c == StagIsScienceColumn
                                    || c == StagIsPedScienceColumn || c == StagOkladColumn;
        // A hand-entered row is open in full. For a row with an sdid, the four flags and the
        // salary stay open while the dates, action, post and other columns are locked.
        c->Properties()->setDCReadOnly(!alwaysEditable && !manual);
    }
    DeleteRow->setEnabled(manual);
}

void TStagFrame::Load()
{
    TxpDataModule &dm = dataModule();
    ExperienceFrame1->LoadFromPersonalFile(Mid);
    // Must come before the two queries below, as both read xp_teacher_stag_tmp.
    TExperienceFrame::BuildWorkTable(Mid);
    {
        TStringList &posts = StagPostColumn->Properties()->Items();
        posts.Clear();
        // Offers the posts already found in the work table, including those of rows that the grid
        // query filters out.
        const std::unique_ptr<TqdmQuery> q =
            dm.CreateDataSetFromSQL(QStringLiteral("SELECT DISTINCT Post FROM xp_teacher_stag_tmp ORDER BY Post;"));
        for (q->First(); !q->Eof(); q->Next())
            posts.Add(q->Fields().Fields(0)->AsString());
    }
    StagGrid->Clear();
    StagGrid->BeginUpdate();
    try {
        // The sp part gathers the person's present posts to find the tariff. Its keys are shaped
        // to match s.sdid: division 5 becomes 268435461, cathedra 5 becomes 536870917 and faculty
        // 5 stays 5. A hand-entered row has a NULL sdid, matches nothing and gets no tariff.
        // Linked moves and overlay rows are not shown. A row with just an end date shows that date
        // in both date columns and is sorted by it.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral(
                "WITH sp AS (SELECT sdid | 268435456 AS sdid, positionid, tariff FROM division_personnel WHERE mid = "
                "%0:d UNION SELECT facultyid, positionid, tariff FROM faculty_personnel WHERE mid = %0:d UNION "
                "SELECT cid | 536870912, positionid, tariff FROM cathedra_personnel WHERE mid = %0:d) "
                "SELECT s.xp_key, s.name, s.osnovanie, s.isped, s.ismo, s.isscience, s.ispedscience, s.post, "
                "s.structpodr, s.oklad, s.sdid, s.positionid, s.dateendstag, "
                "CASE WHEN COALESCE(fire_reason, 0) > 0 THEN CONCAT('(', r.code, ') ', r.shortname) END AS "
                "fire_reason, COALESCE(datebeginstag, dateendstag) as datebeginstag, sp.tariff "
                "FROM xp_teacher_stag_tmp s LEFT JOIN c_fire_reason r ON r.id = s.fire_reason "
                "LEFT JOIN sp ON sp.sdid = s.sdid AND sp.positionid = s.positionid "
                "WHERE linked_move IS NULL AND not s.is_overlay ORDER BY COALESCE(datebeginstag, dateendstag);"),
            {Mid}));
        auto F = [&q](const char *name) { return q->FieldByName(QString::fromLatin1(name)); };
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = StagGrid->Add();
            // Dates are kept in the cell as text, because these are String columns; dateSql parses
            // the text again on save. A NULL leaves the cell unset.
            auto date = [&](TcxTreeListColumn *c, const char *name) {
                TField *f = F(name);
                if (!f->IsNull())
                    node->setValue(c->ItemIndex(), xp::dateToStr(xp::dateToDays(f->AsDateTime().date())));
            };
            auto text = [&](TcxTreeListColumn *c, const char *name) {
                TField *f = F(name);
                node->setValue(c->ItemIndex(), f->IsNull() ? QVariant() : QVariant(f->AsString()));
            };
            auto flag = [&](TcxTreeListColumn *c, const char *name) {
                // Turns any non-zero value into -1, the value the checkbox columns take as true; a
                // stored 1 is thus shown as checked.
                node->setValue(c->ItemIndex(), F(name)->AsInteger() != 0 ? -1 : 0);
            };
            date(StagDateBeginColumn, "datebeginstag");
            date(StagDateEndColumn, "dateendstag");
            text(StagNameColumn, "name");
            text(StagOsnColumn, "osnovanie");
            flag(StagIsPedColumn, "isped");
            flag(StagIsMOColumn, "ismo");
            flag(StagIsScienceColumn, "isscience");
            flag(StagIsPedScienceColumn, "ispedscience");
            text(StagPostColumn, "post");
            text(StagStructPodrColumn, "structpodr");
            TField *oklad = F("oklad");
            // Stored as a number for the Float column, with NULL kept as an empty cell so that an
            // unknown salary does not look like 0.
            node->setValue(StagOkladColumn->ItemIndex(), oklad->IsNull() ? QVariant() : QVariant(oklad->AsFloat()));
            text(StagOsnIDColumn, "fire_reason");
            text(StagSDIDColumn, "sdid");
            text(StagPIDColumn, "positionid");
            text(StagKeyColumn, "xp_key");
            text(StagTariffColumn, "tariff");
        }
    } catch (...) {
        // EndUpdate must match BeginUpdate on failure as well, or the grid would be left in its
        // update state; the exception is then passed on.
        StagGrid->EndUpdate();
        throw;
    }
    StagGrid->EndUpdate();
    RefreshView();
    // Clear and refill may have changed the focused row, so the locks and the delete button are
    // worked out afresh.
    StagGridSelectionChanged();
    Loaded = true;
}

// Has nothing to check for the grid as a whole: the order of dates is tested row by row in
// ValidateDialog.
bool TStagFrame::Validate()
{
    return true;
}

// Adds nothing itself, because the add button is bound to AddRowClick in this frame.
bool TStagFrame::AppendRow()
{
    return true;
}

bool TStagFrame::RemoveRow()
{
    TcxTreeListNode *node = StagGrid->GetFocusedNode();
    // Refuses a row that has an sdid, whatever state the delete button is in.
    if (!node || !xp::varIsEmptyOrNull(node->getValue(StagSDIDColumn->ItemIndex())))
        return false;
    // Takes away just the grid node. The record goes at save time, when its key is absent from the
    // list in WriteRowsToWorkTable, and that step runs only if Modified is set.
    node->Delete();
    return true;
}

void TStagFrame::RefreshView()
{
    StagGrid->UpdateView();
}

// Passed to both dialogs as their check. It writes to Result and the messages only on failure, so
// the caller's starting values stand otherwise.
void TStagFrame::ValidateDialog(TDialogConstructor *Dialog, bool &Result, QString &ControlName, QString &ErrorMsg)
{
    const QString begin = DialogResultText(Dialog, StagDateBeginColumn->Name());
    const QString end = DialogResultText(Dialog, StagDateEndColumn->Name());
    TDateTime b = 0, e = 0;
    // Compares only when both dates can be parsed, so an open-ended row passes, and so do equal
    // dates. A start of 05.03.2020 with an end of 01.03.2020 is rejected, and ControlName points
    // to the start date.
    if (xp::tryStrToDate(begin, b) && xp::tryStrToDate(end, e) && b > e) {
        Result = false;
        ControlName = StagDateBeginColumn->Name();
        ErrorMsg = QStringLiteral("Дата начала должна быть не больше даты окончания");
    }
}

void TStagFrame::AddRowClick()
{
    // The last selected row may have locked most columns for the dialog; a new row needs them all
    // open.
    for (int i = 0; i < StagGrid->GetColumnCount(); ++i)
        StagGrid->Columns().GetColumn(i)->Properties()->setDCReadOnly(false);
    if (!AddTreeRowByDialog(StagGrid, [this](TDialogConstructor *d, bool &r, QString &c, QString &m) {
            ValidateDialog(d, r, c, m);
        }))
        return;
    // The last node is the one the dialog appended.
    TcxTreeListNode *added = StagGrid->GetFirstNode();
    while (added && added->GetNext())
        added = added->GetNext();
    if (added) {
        const QString salary = xp::varToStr(added->getValue(StagOkladColumn->ItemIndex())).trimmed();
        double value = 0;
        // A blank or zero salary becomes an empty cell, which is saved as NULL and not as 0.
        if (salary.isEmpty() || (xp::tryStrToFloat(salary, value) && value == 0))
            added->setValue(StagOkladColumn->ItemIndex(), QVariant());
        StagGrid->SetFocusedNode(added);
    }
    SetModified();
    RefreshView();
    // Puts the dialog locks back to what the focused row allows, after they were all opened above.
    StagGridSelectionChanged();
}

void TStagFrame::EditButtonClick()
{
    if (!EditTreeRowByDialog(StagGrid,
                             [this](TDialogConstructor *d, bool &r, QString &c, QString &m) { ValidateDialog(d, r, c, m); },
                             !Editable))
        return;
    // Here a blank text is turned into an empty value, while a typed 0 is kept, unlike in
    // AddRowClick.
    if (TcxTreeListNode *node = StagGrid->GetFocusedNode())
        if (xp::varToStr(node->getValue(StagOkladColumn->ItemIndex())).trimmed().isEmpty())
            node->setValue(StagOkladColumn->ItemIndex(), QVariant());
    SetModified();
    RefreshView();
}

// Brings the work table into line with the grid: it drops hand-entered rows that are gone, inserts
// rows without a key and updates the others. If nothing was modified, the work table is left as it
// is.
void TStagFrame::WriteRowsToWorkTable()
{
    if (!Modified)
        return;
    // Starting from 0 keeps the NOT IN list valid when no row has a key. Keys 12 and 15 give
    // "0,12,15"; an empty grid gives "0", so the person's hand-entered rows are all deleted.
    QString keys = QStringLiteral("0");
    for (TcxTreeListNode *node = StagGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QString key = xp::varToStr(node->getValue(StagKeyColumn->ItemIndex())).trimmed();
        if (!key.isEmpty())
            keys += QStringLiteral(",") + QString::number(key.toLongLong());
    }
    // The DELETE must be first in the batch: rows inserted later get keys that are not in this
    // list and would be removed again. The sdid and linked_move tests spare the rows that the user
    // may not delete.
    QString batch = xp::format(QStringLiteral("DELETE FROM xp_teacher_stag_tmp WHERE linked_move is null AND sdid is "
                                              "null AND mid = %d AND xp_key NOT IN (%s); "),
                               {Mid, keys});
    for (TcxTreeListNode *node = StagGrid->GetFirstNode(); node; node = node->GetNext()) {
        auto dateSql = [node](TcxTreeListColumn *c) {
            TDateTime d = 0;
            // An empty or unreadable date is written as NULL.
            return xp::tryStrToDate(CellText(node, c), d) ? SqlDateLiteral(d) : QStringLiteral("NULL");
        };
        auto text = [node](TcxTreeListColumn *c) {
            return SqlStringLiteral(xp::varToStr(node->getValue(c->ItemIndex())));
        };
        auto flag = [node](TcxTreeListColumn *c) {
            const QVariant v = node->getValue(c->ItemIndex());
            // Anything except an empty value or 0 counts as true and is written as -1.
            return QString::number(!xp::varIsEmptyOrNull(v) && xp::varToStr(v) != u"0" ? -1 : 0);
        };
        // The salary is a number: parsed (comma or point), written as a literal.
        QString salary = QStringLiteral("NULL");
        const QString salaryText =
            xp::varToStr(node->getValue(StagOkladColumn->ItemIndex())).trimmed().replace(u',', u'.');
        bool isNumber = false;
        const double value = salaryText.toDouble(&isNumber);
        if (!salaryText.isEmpty() && isNumber)
            salary = VariantAsSQL(value);
        const QString reasonText = xp::varToStr(node->getValue(StagOsnIDColumn->ItemIndex()));
        // Turns the shown text back into an id, taking the smallest when several reasons share the
        // text. A blank or unknown text gives 0, which Load's test for fire_reason > 0 shows as
        // blank again.
        const QString reason = xp::format(QStringLiteral("select coalesce((select min(id) from c_fire_reason where "
                                                         "concat('(',code,') ', shortname)=%s),0) "),
                                          {SqlStringLiteral(reasonText)});
        // This query runs at once for each row, while the changes wait in the batch.
        const QString reasonKey = QString::number(xp::sqlInt(reason));
        const QVariant division = node->getValue(StagStructPodrColumn->ItemIndex());
        const QString divisionSql = xp::varIsEmptyOrNull(division) ? QStringLiteral("NULL") : VariantAsSQL(division);
        QString key = xp::varToStr(node->getValue(StagKeyColumn->ItemIndex())).trimmed();
        // A key of 0 means no key, just like an empty cell, so such a row goes to the INSERT
        // branch.
        if (key == u"0") {
            node->setValue(StagKeyColumn->ItemIndex(), QVariant());
            key.clear();
        }
        if (key.isEmpty()) {
            // xp_key is not in the column list, so the table has to supply it. sdid is left out
            // too, so this code gives the row no link to a post, and is_overlay is false so that
            // Load's filter will show it.
            batch += xp::format(
                QStringLiteral("INSERT INTO xp_teacher_stag_tmp (mid, DateBeginStag, DateEndStag, Name, Osnovanie, "
                               "fire_reason, IsPed, IsMO, IsScience, IsPedScience, Post, StructPodr, Oklad, is_overlay) "
                               "VALUES (%d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s, false); "),
                {Mid, dateSql(StagDateBeginColumn), dateSql(StagDateEndColumn), text(StagNameColumn),
                 text(StagOsnColumn), reasonKey, flag(StagIsPedColumn), flag(StagIsMOColumn),
                 flag(StagIsScienceColumn), flag(StagIsPedScienceColumn), text(StagPostColumn), divisionSql, salary});
        } else {
            // The numbered placeholders take arguments by position, whatever their order in the
            // text: %11 is IsScience although it comes after Oklad. When adding a column, keep the
            // numbers and the argument list together. This also runs for unchanged rows and for
            // rows with an sdid, whose sdid and positionid it leaves alone.
            batch += xp::format(
                QStringLiteral("UPDATE xp_teacher_stag_tmp SET DateBeginStag = %1:s, DateEndStag = %2:s, Name = %3:s, "
                               "Osnovanie = %4:s, fire_reason = %5:s, IsPed = %6:s, IsMO = %7:s, Post = %8:s, "
                               "StructPodr = %9:s, Oklad = %10:s, IsScience = %11:s, IsPedScience = %12:s "
                               "WHERE xp_key = %0:d; "),
                {qint32(key.toLongLong()), dateSql(StagDateBeginColumn), dateSql(StagDateEndColumn),
                 text(StagNameColumn), text(StagOsnColumn), reasonKey, flag(StagIsPedColumn), flag(StagIsMOColumn),
                 text(StagPostColumn), divisionSql, salary, flag(StagIsScienceColumn),
                 flag(StagIsPedScienceColumn)});
        }
    }
    // Sent once at the end, so an exception while the rows are being read leaves the work table
    // unchanged.
    dataModule().ExecuteSQL(batch);
}

void TStagFrame::Save(qint32 PersonKey)
{
    // The steps below read the work table, so it is built again if it no longer exists.
    if (!TExperienceFrame::WorkTableExists())
        TExperienceFrame::BuildWorkTable(Mid);
    // The grid must reach the work table before the recalculation and before the copy to
    // xp_teacher_stag, or the edits would be missing from the copy.
    WriteRowsToWorkTable();
    ExperienceFrame1->Recalculate();
    // HasErrors is read after Recalculate. The message is only a warning, and saving goes on.
    if (ExperienceFrame1->HasErrors)
        ShowInformation(QStringLiteral("Найдены некорректные записи, расчёт стажа может быть неверным."));
    // The INSERT below names no target columns, so this order must be the column order of
    // xp_teacher_stag. The list also supplies the update part; a new table column has to be added
    // here in its proper place.
    static const char *const columns = "xp_key, name, osnovanie, isped, ismo, mid, datebeginstag, dateendstag, post, "
                                       "oklad, structpodr, fire_reason, linked_move, sdid, positionid, idorder, "
                                       "is_overlay, ispedscience, isscience, isprofile";
    QStringList updates;
    // Builds "name = EXCLUDED.name" and so on, where EXCLUDED is the row that the INSERT tried to
    // add. xp_key is left out because it is the conflict key itself.
    for (const QString &c : QString::fromLatin1(columns).split(QStringLiteral(", ")))
        if (c != u"xp_key")
            updates << c + QStringLiteral(" = EXCLUDED.") + c;
    // Existing keys are updated and new ones inserted, and this includes the linked and overlay
    // rows that the grid does not show. The second statement then deletes the person's stored rows
    // whose key is no longer in the work table. An empty work table would therefore clear the
    // person's whole history, which is why it must be complete before this point.
    dataModule().ExecuteSQL(
        QStringLiteral("INSERT INTO xp_teacher_stag SELECT ") + QString::fromLatin1(columns)
        + QStringLiteral(" FROM xp_teacher_stag_tmp ON CONFLICT (xp_key) DO UPDATE SET ") + updates.join(u", ")
        + QStringLiteral("; DELETE FROM xp_teacher_stag WHERE xp_key IN (SELECT ts.xp_key FROM xp_teacher_stag ts "
                         "LEFT JOIN xp_teacher_stag_tmp tst ON tst.xp_key = ts.xp_key WHERE ts.mid = ")
        + QString::number(PersonKey) + QStringLiteral(" AND (tst.xp_key IS NULL));"));
    // Comes last, so an exception in the table update above keeps the personal file from being
    // written.
    ExperienceFrame1->SaveToPersonalFile(PersonKey);
}
