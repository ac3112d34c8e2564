/*
 * Shows a person's vacations in an editable grid, checks their dates and writes them back. The
 * constructor builds the grid, whose loaded handler looks up the column pointers that the other
 * methods depend on. Load fills the grid from xp_teacher_otpusk under Mid, and in-place edits mark
 * the frame modified through SetModified. Validate runs ValidateRow over the rows by way of the
 * base class, and Save replaces the person's whole set of rows with the grid's contents. Key
 * presses pass through an event filter that limits the days column to digits.
 */
#include "otpuskframeunit.h"

#include "DateFormat.h"
#include "Field.h"
#include "ModuleSql.h"
#include "cxTreeList.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpUtilUnit.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <memory>

TOtpuskFrame::TOtpuskFrame(QWidget *Owner) : TPersonalTableFrame(Owner)
{
    setObjectName(QStringLiteral("OtpuskFrame"));
    buildGrid();
}

TOtpuskFrame::~TOtpuskFrame() = default;

void TOtpuskFrame::buildGrid()
{
    OtpuskGrid = new TxpTreeList(this);
    OtpuskGrid->setObjectName(QStringLiteral("OtpuskGrid"));
    OtpuskGrid->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    OtpuskGrid->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    OtpuskGrid->Styles()->setHeader(QStringLiteral("GrayHeader"));
    // Creates one column that can be edited. The name given here is the key by which
    // OtpuskGridLoaded finds the column again, so both places must use the same spelling.
    auto add = [this](const char *name, const QString &caption, const char *type, int width) {
        TcxTreeListColumn *c = OtpuskGrid->CreateColumn();
        c->setName(QString::fromLatin1(name));
        c->Caption()->setText(caption);
        c->DataBinding()->setValueType(QString::fromLatin1(type));
        c->setWidth(width);
        c->setOptions({TcxTreeDataOption::tlEditing});
        return c;
    };
    // Returns the column it was given, so it can wrap a call to add.
    auto date = [](TcxTreeListColumn *c) {
        c->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
        return c;
    };
    TcxTreeListColumn *key = add("OptuskIDColumn", QString(), "String", 40);
    // Hidden, and its options are emptied so that the editing option set by add does not apply to
    // it.
    key->setVisible(false);
    key->setOptions({});
    add("OtpuskTypeColumn", QStringLiteral("Вид отпуска"), "String", 180);
    date(add("OtpuskWorkBegDateColumn", QStringLiteral("Период работы с"), "DateTime", 90));
    date(add("OtpuskWorkEndDateColumn", QStringLiteral("Период работы по"), "DateTime", 90));
    add("OtpuskDaysCountColumn", QStringLiteral("Кол-во кал. дней отпуска"), "String", 90);
    date(add("OtpuskBegDateColumn", QStringLiteral("Дата начала"), "DateTime", 90));
    date(add("OtpuskEndDateColumn", QStringLiteral("Дата окончания"), "DateTime", 90));
    add("OtpuskTextColumn", QStringLiteral("Основание"), "String", 220);
    // Has to be set before loaded() is called below, since this handler fills the column pointers
    // and OtpuskDaysCountColumn is used straight after.
    OtpuskGrid->setOnLoaded([this](QObject *) {
        xp::runGuarded(this, QStringLiteral("OtpuskGridLoaded"), QStringLiteral("main"), [this] { OtpuskGridLoaded(); });
    });
    OtpuskGrid->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *) {
        xp::runGuarded(this, QStringLiteral("OtpuskGridEdited"), QStringLiteral("main"), [this] { OtpuskGridEdited(); });
    });
    OtpuskGrid->loaded();
    // Typed characters reach the grid first and, once it shows, the cell editor.
    OtpuskGrid->installEventFilter(this);
    // Once a cell editor opens, keys go to it and no longer to the grid, so the filter is
    // installed there too. An editor with a focus proxy receives its keys in the proxy, which
    // therefore needs the filter as well.
    OtpuskDaysCountColumn->Properties()->setOnInitEditor(
        [this](TcxTreeListNode *, TcxTreeListColumn *, IcxTreeColumnInterface *Editor) {
            if (auto *w = dynamic_cast<QWidget *>(Editor)) {
                w->installEventFilter(this);
                if (w->focusProxy())
                    w->focusProxy()->installEventFilter(this);
            }
        });
    // The base class leaves a stretch as item 0 of its vertical layout. It is removed and deleted,
    // and the grid takes its place above the button panel. This relies on the order in which
    // TPersonalTableFrame::buildUi adds its items.
    auto *column = static_cast<QVBoxLayout *>(layout());
    delete column->takeAt(0);
    column->insertWidget(0, OtpuskGrid, 1);
}

void TOtpuskFrame::OtpuskGridLoaded()
{
    auto find = [this](const char *name) { return OtpuskGrid->ColumnByName(QString::fromLatin1(name)); };
    OptuskIDColumn = find("OptuskIDColumn");
    OtpuskTypeColumn = find("OtpuskTypeColumn");
    OtpuskWorkBegDateColumn = find("OtpuskWorkBegDateColumn");
    OtpuskWorkEndDateColumn = find("OtpuskWorkEndDateColumn");
    OtpuskDaysCountColumn = find("OtpuskDaysCountColumn");
    OtpuskBegDateColumn = find("OtpuskBegDateColumn");
    OtpuskEndDateColumn = find("OtpuskEndDateColumn");
    OtpuskTextColumn = find("OtpuskTextColumn");
}

void TOtpuskFrame::OtpuskGridEdited()
{
    SetModified();
}

void TOtpuskFrame::OtpuskGridKeyPress(QChar &Key)
{
    if (OtpuskGrid->GetFocusedColumn() != OtpuskDaysCountColumn)
        return;
    // Control characters (below the space) and 0x7F pass, so Backspace keeps working. In the days
    // column '5' is left as it is, while 'a' or '-' becomes a null character, which eventFilter
    // takes as a refusal.
    if (Key >= u' ' && Key != QChar(0x7F) && !QStringLiteral("0123456789").contains(Key))
        Key = QChar();
}

bool TOtpuskFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(Event)->text();
        // Keys without text, such as the arrows, are not tested and go on to normal handling.
        if (!text.isEmpty()) {
            QChar key = text.at(0);
            OtpuskGridKeyPress(key);
            // Returning true ends the event here, so the refused character never reaches the grid
            // or the editor.
            if (key.isNull())
                return true;
        }
    }
    return TPersonalTableFrame::eventFilter(Watched, Event);
}

bool TOtpuskFrame::AppendRow()
{
    // The new row gets the focus so the user can fill it in at once. Returning true lets
    // AddRowClick mark the frame modified.
    OtpuskGrid->SetFocusedNode(OtpuskGrid->Add());
    return true;
}

bool TOtpuskFrame::RemoveRow()
{
    TcxTreeListNode *node = OtpuskGrid->GetFocusedNode();
    // With no focused row nothing is deleted, and false keeps DeleteRowClick from marking the
    // frame modified.
    if (!node)
        return false;
    node->Delete();
    return true;
}

void TOtpuskFrame::RefreshView()
{
    OtpuskGrid->UpdateView();
}

// Stops at the first failed check and hands back the column to focus and the message to show. The
// birth date is checked first, then the order within each period.
bool TOtpuskFrame::ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message)
{
    struct TDate
    {
        TcxTreeListColumn *Column;
        TDateTime Value = 0;
        bool Valid = false;
    };
    TDate workBeg{OtpuskWorkBegDateColumn}, workEnd{OtpuskWorkEndDateColumn}, beg{OtpuskBegDateColumn},
        end{OtpuskEndDateColumn};
    // A cell that is empty or does not parse leaves Valid false, and the checks involving that
    // date are skipped.
    for (TDate *d : {&workBeg, &workEnd, &beg, &end})
        d->Valid = xp::tryStrToDate(CellText(Node, d->Column), d->Value);
    auto refuse = [&](TcxTreeListColumn *C, const char *Text) {
        Column = C;
        Message = QString::fromUtf8(Text);
        return false;
    };
    TDateTime birth = 0;
    // Without a known birth date only the order of the dates is checked.
    if (PersonBirthDate(birth)) {
        if (workBeg.Valid && workBeg.Value < birth)
            return refuse(workBeg.Column, "Дата начала периода работы меньше даты рождения");
        if (workEnd.Valid && workEnd.Value < birth)
            return refuse(workEnd.Column, "Дата окончания периода работы меньше даты рождения");
        if (beg.Valid && beg.Value < birth)
            return refuse(beg.Column, "Дата начала отпуска меньше даты рождения");
        if (end.Valid && end.Value < birth)
            return refuse(end.Column, "Дата окончания отпуска меньше даты рождения");
    }
    // The comparison is strict, so a period that starts and ends on the same day passes.
    if (workBeg.Valid && workEnd.Valid && workBeg.Value > workEnd.Value)
        return refuse(workBeg.Column, "Дата начала периода работы должна быть меньше даты окончания периода");
    if (beg.Valid && end.Valid && beg.Value > end.Value)
        return refuse(beg.Column, "Дата начала отпуска должна быть меньше даты окончания отпуска");
    return true;
}

bool TOtpuskFrame::Validate()
{
    return ValidateRows(OtpuskGrid);
}

void TOtpuskFrame::Load()
{
    // Load can run again after a failed attempt, so rows left from that attempt are dropped first.
    OtpuskGrid->Clear();
    OtpuskGrid->BeginUpdate();
    try {
        const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("SELECT * FROM xp_teacher_otpusk WHERE mid = ") + QString::number(Mid)
            + QStringLiteral(" order by BegDate desc;"));
        for (q->First(); !q->Eof(); q->Next()) {
            TcxTreeListNode *node = OtpuskGrid->Add();
            auto set = [node, &q](TcxTreeListColumn *c, const char *field) {
                node->setValue(c->ItemIndex(), q->FieldByName(QString::fromLatin1(field))->AsVariant());
            };
            set(OtpuskTypeColumn, "Type");
            set(OtpuskWorkBegDateColumn, "WorkBegDate");
            set(OtpuskWorkEndDateColumn, "WorkEndDate");
            set(OtpuskDaysCountColumn, "DaysCount");
            set(OtpuskBegDateColumn, "BegDate");
            set(OtpuskEndDateColumn, "EndDate");
            set(OtpuskTextColumn, "Text");
        }
    } catch (...) {
        // EndUpdate must match BeginUpdate on failure too. The exception is passed on so that
        // EnsureLoaded does not mark the frame as loaded.
        OtpuskGrid->EndUpdate();
        throw;
    }
    OtpuskGrid->EndUpdate();
    RefreshView();
}

// Builds one batch, a delete of the person's rows followed by an insert per grid row, and sends it
// in a single call. The delete has to come first or it would remove the new rows. Rows go under
// PersonKey, whereas Load reads by Mid.
void TOtpuskFrame::Save(qint32 PersonKey)
{
    // Written whenever the owner saves the modified frame: a marker that
    // nothing sets would lose every change of the vacations without a word.
    QString batch = QStringLiteral("DELETE FROM xp_teacher_otpusk WHERE mid = ") + QString::number(PersonKey)
                    + QStringLiteral(";");
    auto dateSql = [](TcxTreeListNode *Node, TcxTreeListColumn *Column) {
        TDateTime d = 0;
        // A date that is empty or does not parse is stored as NULL.
        return xp::tryStrToDate(CellText(Node, Column), d) ? SqlDateLiteral(d) : QStringLiteral("NULL");
    };
    for (TcxTreeListNode *node = OtpuskGrid->GetFirstNode(); node; node = node->GetNext()) {
        const QString type = xp::varToStr(node->getValue(OtpuskTypeColumn->ItemIndex()));
        // A row without a vacation type is not written, for example one just added and left blank.
        if (type.trimmed().isEmpty())
            continue;
        // toInt gives 0 for empty or non-numeric text, so " 14 " is stored as 14 and an empty cell
        // as 0.
        const qint32 days = xp::varToStr(node->getValue(OtpuskDaysCountColumn->ItemIndex())).trimmed().toInt();
        // left() cuts the type to 200 and the text to 500 characters.
        batch += xp::format(
            QStringLiteral("INSERT INTO xp_teacher_otpusk (mid, \"Type\", WorkBegDate, WorkEndDate, DaysCount, "
                           "BegDate, EndDate, Text)VALUES (%d,left(%s,200),%s,%s,%d,%s,%s,left(%s,500)); "),
            {PersonKey, SqlStringLiteral(type), dateSql(node, OtpuskWorkBegDateColumn),
             dateSql(node, OtpuskWorkEndDateColumn), days, dateSql(node, OtpuskBegDateColumn),
             dateSql(node, OtpuskEndDateColumn), VariantAsSQL(node->getValue(OtpuskTextColumn->ItemIndex()))});
    }
    dataModule().ExecuteSQL(batch);
}
