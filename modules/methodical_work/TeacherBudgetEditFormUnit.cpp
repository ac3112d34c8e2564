/*
 * Edits the yearly working-time budget of one cathedra: a budget_cathedra record with its status
 * and approval, and a grid of teacher_budget rows closed by a total row. Rows come either from the
 * database through LoadBudget or, for a new record, from the cathedra's personnel through
 * CreateBudgetClick; the hidden key column tells the two kinds apart when SaveBudget writes them.
 * An edited cell is validated, clamped, then summed over its row and over the grid, and the
 * colours follow from these sums. The status and ReadOnly together decide what can be edited, so
 * UpdateStatusControls has to run after either changes. The total row must stay the last one,
 * because the loops and the edit checks recognise it by its place.
 */
#include "TeacherBudgetEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "EditTableFields.h"
#include "Field.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The group and section names are lookup keys for the access rights, not captions. Changing a
// letter here would make SetAccess ask for a different right.
const QString AccessGroupName = QStringLiteral("Режимы");
const QString UserSection = QStringLiteral("Распределение бюджета времени преподавательского состава");
const QString AdminSection = QStringLiteral("Распределение бюджета времени преподавательского состава. Администратор");
// Upper bound in hours for one cell, used both as the columns' maximum and as the clamp in
// BudgetEditValueChanged.
constexpr int MaxHours = 20000;

// An empty cell as Null, else its integer.
QVariant cellValue(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    // Keeping blank apart from 0 matters on saving: a cell nobody filled in is written as Null,
    // while a typed 0 is stored as 0.
    const QVariant v = Node->getValue(Column->ItemIndex());
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    return QVariant(v.toInt());
}

// Reads a blank cell as 0, which suits sums and comparisons. It is also used for the hidden key
// columns, where 0 means there is no key. Use cellValue instead where blank and 0 must differ.
int rowHours(const TcxTreeListNode *Node, const TcxTreeListColumn *Column)
{
    return Node->getValue(Column->ItemIndex()).toInt();
}

void putCell(TcxTreeListNode *Node, const TcxTreeListColumn *Column, const QVariant &Value)
{
    Node->setValue(Column->ItemIndex(), Value);
}

// A field the query does not have and a null field both give an empty value, so the cell stays
// blank instead of showing 0.
QVariant queryValue(TBufDataset &Query, const char *Name)
{
    TField *f = Query.FindField(QString::fromLatin1(Name));
    if (!f || f->IsNull())
        return QVariant();
    return QVariant(f->AsInteger());
}

// "нет" and "без звания" are no rank to show.
QString shownRank(const QString &Rank)
{
    // Trimming and ignoring case serve the comparison alone, so " Нет " is recognised, while a
    // real rank is returned exactly as it came.
    const QString r = Rank.trimmed();
    if (r.compare(QStringLiteral("нет"), Qt::CaseInsensitive) == 0
        || r.compare(QStringLiteral("без звания"), Qt::CaseInsensitive) == 0)
        return QString();
    return Rank;
}

// The rate is stored in hundredths of a post: 150 is shown as 1.50 and 25 as 0.25. A missing rate
// gives empty text, although the norm calculation in CreateBudgetClick counts it as 100.
QString rateText(const QVariant &Rate)
{
    if (!Rate.isValid() || Rate.isNull())
        return QString();
    return xp::format(QStringLiteral("%.2f"), {Rate.toInt() / 100.0});
}

} // namespace

// The controls have to exist before FinishCreate, since FormCreate and the data methods fill and
// switch them without checking for null.
TTeacherBudgetEditForm::TTeacherBudgetEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TTeacherBudgetEditForm::buildUi()
{
    setObjectName(QStringLiteral("TeacherBudgetEditForm"));
    setWindowTitle(QStringLiteral("Распределение бюджета рабочего (служебного) времени преподавательского состава"));
    UnitName = QStringLiteral("TeacherBudgetEditFormUnit");
    resize(1300, 640);
    Table->SetTableName(QStringLiteral("budget_cathedra"));
    Table->KeyField = QStringLiteral("id");

    auto *client = new QVBoxLayout(ClientPanel);
    client->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    client->addLayout(top);
    // The boxes are plain drop-down lists, so a text that is not in the list cannot be typed and
    // the selected key belongs to a listed item.
    auto combo = [this](const char *Name, int Width) {
        auto *c = new TcxComboBox(ClientPanel);
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        c->setMinimumWidth(Width);
        return c;
    };
    auto place = [this](QHBoxLayout *Row, const QString &Caption, QWidget *Editor, int Stretch) {
        auto *label = new QLabel(Caption, ClientPanel);
        label->setBuddy(Editor);
        Row->addWidget(label);
        Row->addWidget(Editor, Stretch);
    };
    edtCathedra = combo("edtCathedra", 320);
    edtYear = combo("edtYear", 130);
    cbStatus = combo("cbStatus", 110);
    // The position in this list is the value stored in the status field: 0, 1 and 2. SaveData
    // writes the index and LoadData selects by it, so reordering or inserting items would change
    // the meaning of the stored records.
    for (const QString &s : {QStringLiteral("проект"), QStringLiteral("утвержден"), QStringLiteral("архивный")})
        cbStatus->addItem(s);
    place(top, QStringLiteral("Кафедра"), edtCathedra, 1);
    place(top, QStringLiteral("Учебный год"), edtYear, 0);
    place(top, QStringLiteral("Статус"), cbStatus, 0);
    CreateBudget = new TAdvGlowButton(ClientPanel);
    CreateBudget->setObjectName(QStringLiteral("CreateBudget"));
    CreateBudget->setText(QStringLiteral("Сформировать"));
    CreateBudget->setAutoDefault(false);
    top->addWidget(CreateBudget);
    PrintButton = new TAdvGlowButton(ClientPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать"));
    PrintButton->setAutoDefault(false);
    top->addWidget(PrintButton);

    auto *approval = new QHBoxLayout;
    client->addLayout(approval);
    // The date is bound to its field through the data source. The approver's box next to it is not
    // bound: LoadData selects its item and SaveData writes its key.
    edtConfirmDate = new TcxRxDBDateEdit(ClientPanel);
    edtConfirmDate->setObjectName(QStringLiteral("edtConfirmDate"));
    edtConfirmDate->SetDataSource(DataSource);
    edtConfirmDate->SetDataField(QStringLiteral("confirm_date"));
    edtConfirmDate->setEnabled(false);
    place(approval, QStringLiteral("Дата утверждения"), edtConfirmDate, 0);
    edtConfirm = combo("edtConfirm", 420);
    edtConfirm->setEnabled(false);
    place(approval, QStringLiteral("Утверждающий"), edtConfirm, 1);

    // Balanced rows green, the norm or the sum that fails red, the total row grey.
    cxGrayHeaderStyleRep = new TcxStyleRepository(this);
    cxGrayHeaderStyleRep->setObjectName(QStringLiteral("cxGrayHeaderStyleRep"));
    // TColor keeps blue in the high byte and red in the low one, so 0xC0C0FF is red 255, green
    // 192, blue 192: a pale red and not a pale blue.
    const struct
    {
        const char *Name;
        TColor Color;
        bool Bold;
    } looks[] = {{"styleOk", TColor(0xCCFFCC), false}, {"styleError", TColor(0xC0C0FF), false},
                 {"styleSummary", TColor(0xE0E0E0), true}};
    Budget = new TcxTreeList(ClientPanel);
    Budget->setObjectName(QStringLiteral("Budget"));
    // The names given here are the ones cxGrayHeaderStyleRepLoaded searches for, so both places
    // have to change together.
    for (const auto &l : looks) {
        TcxStyle *s = cxGrayHeaderStyleRep->Styles().Add();
        s->setName(QString::fromLatin1(l.Name));
        s->setColor(l.Color);
        s->setTextColor(clBlack);
        QFont font = Budget->font();
        font.setBold(l.Bold);
        s->setFont(font);
        s->setAssignedValues({TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
    }
    Budget->setStyleRepository(cxGrayHeaderStyleRep);
    client->addWidget(Budget, 1);
    auto band = [this](const QString &Caption) {
        TcxTreeListBand *b = Budget->Bands().Add();
        b->Caption()->setText(Caption);
        return b;
    };
    // Without Editable a column gets no editing option. editableColumn tests that option through
    // CanEdit, so computed and descriptive columns are refused by the editor and passed over by
    // Tab.
    auto column = [this](TcxTreeListBand *Band, const char *Name, const QString &Caption, int Width, bool Editable) {
        TcxTreeListColumn *c = Budget->CreateColumn(Band);
        c->setName(QString::fromLatin1(Name));
        c->Caption()->setText(Caption);
        c->setWidth(Width);
        if (Editable)
            c->setOptions(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
        return c;
    };
    TcxTreeListBand *teacher = band(QStringLiteral("Преподаватель"));
    // Hidden key of the row: above 0 it is a teacher_budget id, below 0 the negated mid of a
    // teacher whose row is not stored yet, and 0 marks the total row.
    BudgetIDCol = column(teacher, "BudgetIDCol", QString(), 10, false);
    BudgetIDCol->setVisible(false);
    RankCol = column(teacher, "RankCol", QStringLiteral("Воинское звание"), 110, false);
    FIOCol = column(teacher, "FIOCol", QStringLiteral("Фамилия и инициалы"), 170, false);
    PositionCol = column(teacher, "PositionCol", QStringLiteral("Должность"), 180, false);
    rateCol = column(teacher, "rateCol", QStringLiteral("Ставка"), 55, false);
    TotalCol = column(band(QString()), "TotalCol", QStringLiteral("Годовой бюджет раб. (служеб.) времени"), 90, true);
    TcxTreeListBand *year = band(QStringLiteral("Объем годовой"));
    StudyCol = column(year, "StudyCol", QStringLiteral("учеб. нагрузки"), 70, true);
    LectureCol = column(year, "LectureCol", QStringLiteral("в т.ч.  проведение ауд. занятий"), 90, true);
    methodCol = column(year, "methodCol", QStringLiteral("методической работы"), 80, true);
    scienceCol = column(year, "scienceCol", QStringLiteral("научной работы"), 70, true);
    TutorCol = column(year, "TutorCol", QStringLiteral("воспитательной работы"), 80, true);
    subTotal1Col = column(band(QString()), "subTotal1Col",
                          QStringLiteral("Общий объем учебной, методической, научной и воспитательной работы"), 110, false);
    OtherCol = column(band(QString()), "OtherCol", QStringLiteral("Объем других видов деятельности"), 90, true);
    SummaryCol = column(band(QString()), "SummaryCol", QStringLiteral("Суммарный объем всех видов деятельности"), 90, false);
    // Hidden position key. A person can hold two posts in one cathedra, so SaveBudget needs it
    // beside the mid to pick the right one.
    PositionIDCol = column(teacher, "PositionIDCol", QString(), 10, false);
    PositionIDCol->setVisible(false);
    for (TcxTreeListColumn *c : {TotalCol, StudyCol, LectureCol, methodCol, scienceCol, TutorCol, subTotal1Col, OtherCol,
                                 SummaryCol}) {
        c->DataBinding()->setValueType(QStringLiteral("Integer"));
        c->Properties()->setMaxValue(MaxHours);
    }
    Budget->ApplyBands(0);
    Budget->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});

    // TotalCol is left out on purpose of this list: it is the limit the other columns are checked
    // against, so it has no limit of its own in CheckValue.
    for (TcxTreeListColumn *c : {StudyCol, LectureCol, methodCol, scienceCol, TutorCol, OtherCol})
        c->Properties()->setOnValidate([this](TcxTreeListColumn *Column, QWidget *, QVariant &Value, QString &, bool &) {
            Guard(QStringLiteral("BudgetValidate"), [&] { CheckValue(Column, Value); });
        });
    // The total row is computed, so its cells do not open even in the editable columns.
    Budget->setOnEditing([this](TcxCustomTreeList *, TcxTreeListColumn *c, bool &allow) {
        allow = editableColumn(c) && Budget->GetFocusedNode() && Budget->GetFocusedNode() != TotalRow();
    });
    // Two separate events: a changed value is clamped and marks the budget as changed, and the end
    // of editing recomputes the sums.
    Budget->setOnEditValueChanged([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("BudgetEditValueChanged"), [this, c] { BudgetEditValueChanged(c); });
    });
    Budget->setOnEdited([this](TcxCustomTreeList *, TcxTreeListColumn *c) {
        Guard(QStringLiteral("BudgetEdited"), [this, c] { BudgetEdited(c); });
    });
    Budget->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        BudgetcxTreeListStylesGetContentStyle(c, n, st);
    });
    // Needed for eventFilter to see Tab before the grid handles it.
    Budget->installEventFilter(this);
    // Has to follow the loop that adds the styles; earlier, the search by name would find nothing.
    cxGrayHeaderStyleRepLoaded();

    connect(CreateBudget, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CreateBudgetClick"), [this] { CreateBudgetClick(); }); });
    connect(PrintButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    // activated is emitted when the user picks an item and not on setCurrentIndex, so filling the
    // form in NewData or LoadData does not mark the record as modified. The same holds for the
    // three boxes connected below.
    connect(cbStatus, &QComboBox::activated, this, [this] {
        Guard(QStringLiteral("cbStatusChange"), [this] { cbStatusChange(); });
    });
    for (TcxComboBox *c : {edtCathedra, edtYear, edtConfirm})
        connect(c, &QComboBox::activated, this, [this] { MarkModified(); });
}

void TTeacherBudgetEditForm::cxGrayHeaderStyleRepLoaded()
{
    styleOk = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("styleOk"));
    styleError = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("styleError"));
    styleSummary = cxGrayHeaderStyleRep->Styles().FindByName(QStringLiteral("styleSummary"));
}

// --- the record's fields

qint32 TTeacherBudgetEditForm::fieldInt(const char *Name) const
{
    return methodical::tableFieldInt(Table, Name);
}

void TTeacherBudgetEditForm::setFieldValue(const char *Name, const QVariant &Value)
{
    methodical::setTableField(Table, Name, Value);
}

// Read at the moment of the call and not kept in a member. SaveBudget uses it after the base has
// saved, when the rows of a new budget need the key of their record.
qint32 TTeacherBudgetEditForm::BudgetID() const
{
    return ID.toInt();
}

// --- creation and display

void TTeacherBudgetEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    // Without a data module the lists stay empty and no query is tried.
    if (!xpDataModule())
        return;
    // Besides the active cathedras with personnel, the list holds those that already have a
    // budget. Otherwise an old budget of a closed cathedra would open with an empty box.
    dataModule().FillComboFromSQL(
        edtCathedra,
        QStringLiteral("select idcathedra, cathedra from cathedras where (state='Действующая' and idcathedra in "
                       "(select cid from cathedra_personnel)) or idcathedra in (select cathedra from budget_cathedra) "
                       "order by cathedra"),
        false, false);
    dataModule().FillComboFromSQL(edtYear, QStringLiteral("select xp_key, name from school_year order by begdate desc"), false,
                                  false);
    // Working staff members: the name, the rank, the main posts with their units.
    dataModule().FillComboFromSQL(
        edtConfirm,
        QStringLiteral("select p.mid, concat_ws(', ', xp_format_fio(p.lastname,p.firstname,p.patronymic,1), "
                       "nullif(r.title,'без звания'), (select string_agg(concat_ws(' ', pos.name, d.name), '; ' order by s.id) "
                       "from vw_staff s join positions pos on pos.pid=s.positionid left join vw_divisions d on d.id=s.depid "
                       "where s.mid=p.mid and s.is_main))::character varying(250) as staff "
                       "from people p join xp_personal_file pf on pf.mid=p.mid "
                       "left join military_rank r on r.id_mil_rank=pf.\"MilitaryRank\" "
                       "where pf.workstatus='Работает' and exists (select 1 from vw_staff s where s.mid=p.mid) order by staff"),
        false, false);
}

// Sets ReadOnly from two rights. The administrator's right applies to every cathedra, the user's
// right just to cathedras the user belongs to. The strongest case is tested first: a user with
// "Полный" who is not a member, but has "Чтение" as administrator, falls through to reading;
// without that administrator's right the form closes.
void TTeacherBudgetEditForm::SetAccess()
{
    const QString admin = AccessObjecLocal(AccessGroupName, AdminSection);
    const QString user = AccessObjecLocal(AccessGroupName, UserSection);
    const bool isNew = IsNewRecord();
    QVariant member;
    // A new record has no cathedra to test yet, so the user counts as a member for now and the
    // list of cathedras is cut down below instead.
    if (!isNew)
        dataModule().GetValueFromSQL(
            member, xp::format(QStringLiteral("select %d in (select cid from cathedra_personnel where mid=%d) "),
                               {fieldInt("cathedra"), xpApp().GetUserInfo()->Mid}));
    const bool isMember = isNew || member.toBool();
    const auto is = [](const QString &Level, const char *Text) {
        return Level.compare(QString::fromUtf8(Text), Qt::CaseInsensitive) == 0;
    };
    m_closeOnShow = false;
    if (is(admin, "Полный")) {
        ReadOnly = false;
    } else if (is(user, "Полный") && isMember) {
        ReadOnly = false;
        if (isNew) {
            // Refilling the list is not a choice by the user, so the box's signals are held back
            // until the block ends.
            const QSignalBlocker block(edtCathedra);
            edtCathedra->clear();
            dataModule().FillComboFromSQL(
                edtCathedra,
                xp::format(QStringLiteral("select idcathedra, cathedra from cathedras where state='Действующая'   and idcathedra "
                                          "in (select cid from cathedra_personnel where mid=%d) order by cathedra "),
                           {xpApp().GetUserInfo()->Mid}),
                false, false);
            // Nothing is preselected, even when the list has a single cathedra; ValidateData
            // insists on a choice.
            edtCathedra->setCurrentIndex(-1);
        }
    } else if (is(admin, "Чтение") || (is(user, "Чтение") && isMember)) {
        ReadOnly = true;
    } else {
        // No rights on the budget: the form goes as soon as it is shown.
        ReadOnly = true;
        m_closeOnShow = true;
        // The zero timer puts the closing off until control is back in the event loop, so the form
        // is not closed in the middle of its own opening. With this as the context object the call
        // is dropped if the form is destroyed before then. The flag lets it close without asking
        // about changes.
        QTimer::singleShot(0, this, [this] {
            CloseWithoutQuestion = true;
            close();
        });
    }
    // Comes last so that the parameter can take editing away from someone with full rights; it
    // cannot grant anything.
    if (ParamText.compare(QStringLiteral("readonly"), Qt::CaseInsensitive) == 0)
        ReadOnly = true;
}

// The status controls depend on ReadOnly as well as on the status, so they are set again after the
// base has done its part.
void TTeacherBudgetEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    UpdateStatusControls();
}

// Leaves the grid empty, without even a total row; CreateBudgetClick fills it once a cathedra and
// a year are chosen. Cathedra and year are open here and closed in LoadData, because they can be
// set just once.
void TTeacherBudgetEditForm::NewData()
{
    TxpEditForm::NewData();
    cbStatus->setCurrentIndex(0);
    edtCathedra->setEnabled(true);
    edtYear->setEnabled(true);
    edtCathedra->setCurrentIndex(-1);
    edtYear->setCurrentIndex(-1);
    edtConfirm->setCurrentIndex(-1);
    Budget->Clear();
    BudgetChanged = false;
    UpdateStatusControls();
}

void TTeacherBudgetEditForm::LoadData()
{
    TxpEditForm::LoadData();
    // A stored status outside the list is pulled to its nearest end, so 5 is shown as item 2 and
    // -1 as item 0.
    cbStatus->setCurrentIndex(qBound(0, fieldInt("status"), 2));
    SelectComboByKey(edtCathedra, fieldInt("cathedra"));
    SelectComboByKey(edtYear, fieldInt("school_year"));
    const qint32 approver = fieldInt("confirm_mid");
    // No approver is stored as null or 0. In that case the box is cleared and not left on the item
    // of the record shown before.
    edtConfirm->setCurrentIndex(approver > 0 ? edtConfirm->findData(approver) : -1);
    LoadBudget();
    // Cathedra and year identify a stored budget and its rows were made from them. SaveData writes
    // the two fields just for a new record.
    edtCathedra->setEnabled(false);
    edtYear->setEnabled(false);
    UpdateStatusControls();
}

bool TTeacherBudgetEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const qint32 cathedra = qint32(GetSelectedKey(edtCathedra, 0));
    const qint32 year = qint32(GetSelectedKey(edtYear, 0));
    if (cathedra <= 0) {
        ShowWarning(QStringLiteral("Выберите кафедру"));
        return false;
    }
    if (year <= 0) {
        ShowWarning(QStringLiteral("Выберите учебный год"));
        return false;
    }
    Accepted = true;
    // One cathedra has one budget per school year. The test is limited to new records, because a
    // stored budget would find itself and could not be saved again.
    if (IsNewRecord()
        && xp::sqlInt(xp::format(QStringLiteral("select count(*) from budget_cathedra where cathedra=%s and school_year=%s"),
                                 {QString::number(cathedra), QString::number(year)}))
               > 0) {
        ShowWarning(QStringLiteral("Бюджет по кафедре уже создан"));
        return false;
    }
    return true;
}

void TTeacherBudgetEditForm::SaveData()
{
    // Accepted is set by ValidateData once a cathedra and a year are chosen; until then a save
    // does nothing.
    if (!Accepted)
        return;
    // A dataset accepts field values only while it is in edit or insert state, so this has to come
    // before the first setFieldValue.
    if (Table->Active() && Table->State() != dsEdit && Table->State() != dsInsert)
        Table->Edit();
    // An empty status box has index -1, which is saved as 0.
    const int status = qMax(0, cbStatus->currentIndex());
    setFieldValue("status", status);
    if (IsNewRecord()) {
        setFieldValue("cathedra", qint32(GetSelectedKey(edtCathedra, 0)));
        setFieldValue("school_year", qint32(GetSelectedKey(edtYear, 0)));
    }
    const qint32 approver = qint32(GetSelectedKey(edtConfirm, 0));
    if (status == 1) {
        // A missing choice gives key 0, which is written as Null and not as a person with key 0.
        setFieldValue("confirm_mid", approver > 0 ? QVariant(approver) : QVariant());
    } else {
        // The approval holds only while the budget is approved.
        setFieldValue("confirm_date", QVariant());
        setFieldValue("confirm_mid", QVariant());
    }
    // The record and what its save writes after it: all or nothing.
    xp::record_form::SaveInOneTransaction(*this, [&] {
        // The base goes first: rows of a new budget refer to its key, which SaveBudget reads
        // through BudgetID.
        TxpEditForm::SaveData();
        SaveBudget();
    });
}

// --- the rows

TcxTreeListNode *TTeacherBudgetEditForm::TotalRow() const
{
    // The total row is known by its place and not by a mark. Between Clear and appendTotalRow the
    // last teacher would be taken for it, so call this after the grid is complete. An empty grid
    // gives null.
    const int count = Budget->Root()->GetCount();
    return count > 0 ? Budget->Root()->getItem(count - 1) : nullptr;
}

// The lecture hours are not added, because they are already part of the study hours. Study 600, of
// which lectures 400, with method 300, science 200, tutor 100 and other 50 gives a subtotal of
// 1200 and a summary of 1250.
void TTeacherBudgetEditForm::setRowSums(TcxTreeListNode *Node)
{
    const int subtotal = rowHours(Node, StudyCol) + rowHours(Node, methodCol) + rowHours(Node, scienceCol) + rowHours(Node, TutorCol);
    putCell(Node, subTotal1Col, subtotal);
    putCell(Node, SummaryCol, subtotal + rowHours(Node, OtherCol));
}

// Call it after the last teacher row has been added, and once per filling of the grid. The key 0
// keeps the row apart from stored and new teachers.
void TTeacherBudgetEditForm::appendTotalRow()
{
    TcxTreeListNode *total = Budget->Add();
    putCell(total, BudgetIDCol, 0);
    putCell(total, FIOCol, QStringLiteral("ИТОГО"));
}

// Adds up the rows above the total row. The two computed columns are summed like the others, so
// setRowSums must have run for a changed row beforehand. Blank cells count as 0, so the total row
// shows 0 for a column nobody filled in.
void TTeacherBudgetEditForm::CalcTotals()
{
    TcxTreeListNode *total = TotalRow();
    if (!total)
        return;
    for (TcxTreeListColumn *c : {TotalCol, StudyCol, LectureCol, methodCol, scienceCol, TutorCol, OtherCol, subTotal1Col,
                                 SummaryCol}) {
        int sum = 0;
        for (int i = 0; i + 1 < Budget->Root()->GetCount(); ++i)
            sum += rowHours(Budget->Root()->getItem(i), c);
        putCell(total, c, sum);
    }
    // The cell colours depend on the sums in other cells, so the whole grid is repainted and not
    // just the edited cell.
    Budget->FullRefresh();
}

// Replaces the grid's content with what is stored and resets BudgetChanged, so a save straight
// afterwards writes no rows.
void TTeacherBudgetEditForm::LoadBudget()
{
    Budget->Clear();
    BudgetChanged = false;
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select b.id, xp_format_fio(p.lastname,p.firstName,p.patronymic,1) as fio, "
                       "nullif(r.title,'без звания') as rank, b.rate, pos.name as position, b.pid, \r\n"
                       "  b.total, b.study, b.lecture, b.methodical, b.science, b.tutor, b.other \r\n"
                       "from teacher_budget b \r\n"
                       "join positions pos on pos.pid=b.pid \r\n"
                       "join people p on p.mid=b.mid \r\n"
                       "join xp_personal_file pf on pf.mid=p.mid \r\n"
                       "left join military_rank r on r.id_mil_rank=pf.\"MilitaryRank\" \r\n"
                       "where b.budget=%0:d order by fio"),
        {BudgetID()}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Budget->Add();
        putCell(n, BudgetIDCol, xp::fieldInt(*q, "id"));
        putCell(n, RankCol, shownRank(xp::fieldText(*q, "rank")));
        putCell(n, FIOCol, xp::fieldText(*q, "fio"));
        putCell(n, PositionCol, xp::fieldText(*q, "position"));
        putCell(n, rateCol, rateText(queryValue(*q, "rate")));
        putCell(n, PositionIDCol, xp::fieldInt(*q, "pid"));
        // Pairs each hours column with its query field. The computed columns are missing because
        // they are not stored; setRowSums derives them.
        const struct
        {
            TcxTreeListColumn *Column;
            const char *Field;
        } hours[] = {{TotalCol, "total"},       {StudyCol, "study"},   {LectureCol, "lecture"}, {methodCol, "methodical"},
                     {scienceCol, "science"},   {TutorCol, "tutor"},   {OtherCol, "other"}};
        for (const auto &h : hours)
            putCell(n, h.Column, queryValue(*q, h.Field));
        // Runs after the row's hours are in place, since it reads them back from the cells.
        setRowSums(n);
    }
    appendTotalRow();
    CalcTotals();
}

// Works in two ways. For a stored budget the missing rows are inserted in the database at once;
// for a new one the rows exist just in the grid until SaveBudget writes them. Both take the norm
// by personnel type and scale it by the rate: a norm of 1500 hours at rate 50 gives 1500 * 50 /
// 100 = 750, and a missing rate counts as 100.
void TTeacherBudgetEditForm::CreateBudgetClick()
{
    const qint32 cathedra = qint32(GetSelectedKey(edtCathedra, 0));
    const qint32 year = qint32(GetSelectedKey(edtYear, 0));
    // The insert compares positions with "is not distinct from", which treats two nulls as equal.
    // With a plain "=" a post without a position would not be found among the stored rows and
    // would be inserted again on each press. Cathedra and year come from the record's fields, not
    // from the boxes.
    if (!IsNewRecord()) {
        // Only the members and positions the budget lacks; stored rows keep their values.
        dataModule().ExecuteSQL(xp::format(
            QStringLiteral("INSERT INTO teacher_budget(budget,mid,rate, pid, total,study) \r\n"
                           "select %0:d, p.mid, d.rate, d.positionid, \r\n"
                           "  CASE pf.perstype WHEN 'Военнослужащие' THEN y.total ELSE y.total_civil END *coalesce(d.rate,100) / 100, \r\n"
                           "  CASE pf.perstype WHEN 'Военнослужащие' THEN y.lesson ELSE y.lesson_civil END*coalesce(d.rate,100) / 100 \r\n"
                           "from cathedra_personnel d \r\n"
                           "join people p on p.mid=d.mid \r\n"
                           "join xp_personal_file pf on pf.mid=p.mid \r\n"
                           "left join year_load y on y.school_year=%2:d \r\n"
                           "where d.cid=%1:d and not exists (select 1 from teacher_budget b where b.budget=%0:d "
                           "and b.mid=d.mid and b.pid is not distinct from d.positionid)"),
            {BudgetID(), fieldInt("cathedra"), fieldInt("school_year")}));
        // Reads the grid anew, so the inserted rows appear with their own ids and are updated by
        // later saves.
        LoadBudget();
        return;
    }
    // Pressing the button again on a new record starts from an empty grid, so teachers are not
    // listed twice. year_load is joined from the left: a year without norms still lists the
    // teachers, with blank total and study hours.
    Budget->Clear();
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select p.mid, \r\n"
                       "  CASE pf.perstype WHEN 'Военнослужащие' THEN y.total ELSE y.total_civil END *coalesce(cp.rate,100) / 100 "
                       "as total, \r\n"
                       "  CASE pf.perstype WHEN 'Военнослужащие' THEN y.lesson ELSE y.lesson_civil END*coalesce(cp.rate,100) / 100 "
                       "as study, \r\n"
                       "  xp_format_fio(p.lastname,p.firstName,p.patronymic,1) as fio, r.title as rank, cp.rate, "
                       "pos.name as position, cp.positionid \r\n"
                       "from cathedra_personnel cp \r\n"
                       "join positions pos on pos.pid=cp.positionid \r\n"
                       "join people p on p.mid=cp.mid \r\n"
                       "join xp_personal_file pf on pf.mid=p.mid \r\n"
                       "left join year_load y on y.school_year=%1:s \r\n"
                       "left join military_rank r on r.id_mil_rank=pf.\"MilitaryRank\" \r\n"
                       "where cp.cid=%0:s order by fio"),
        {VariantAsSQL(cathedra > 0 ? QVariant(cathedra) : QVariant()), VariantAsSQL(year > 0 ? QVariant(year) : QVariant())}));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *n = Budget->Add();
        // The minus sign marks a row that is not stored yet: teacher 41 gets the key -41, and
        // SaveBudget turns it back into 41 for its insert.
        putCell(n, BudgetIDCol, -xp::fieldInt(*q, "mid"));
        putCell(n, RankCol, shownRank(xp::fieldText(*q, "rank")));
        putCell(n, FIOCol, xp::fieldText(*q, "fio"));
        putCell(n, PositionCol, xp::fieldText(*q, "position"));
        putCell(n, rateCol, rateText(queryValue(*q, "rate")));
        putCell(n, PositionIDCol, xp::fieldInt(*q, "positionid"));
        const QVariant study = queryValue(*q, "study");
        putCell(n, TotalCol, queryValue(*q, "total"));
        putCell(n, StudyCol, study);
        // Study is the one kind of work filled in so far, so both sums equal it. Copying the value
        // keeps them blank where there is no norm; setRowSums would put 0 there.
        putCell(n, subTotal1Col, study);
        putCell(n, SummaryCol, study);
    }
    // Without this SaveBudget would skip the generated rows if the user changed no cell before
    // saving.
    BudgetChanged = true;
    MarkChanged();
    appendTotalRow();
    CalcTotals();
}

// Collects an insert or an update for each teacher row and sends them as one text. It runs inside
// the transaction opened by SaveData, so a failing statement takes the record's own changes back
// as well.
void TTeacherBudgetEditForm::SaveBudget()
{
    if (!BudgetChanged)
        return;
    const qint32 cathedra = qint32(GetSelectedKey(edtCathedra, 0));
    QString sql;
    // Stops before the last row. The total row has key 0 and would otherwise be taken for a new
    // teacher.
    for (int i = 0; i + 1 < Budget->Root()->GetCount(); ++i) {
        TcxTreeListNode *n = Budget->Root()->getItem(i);
        const qint32 key = rowHours(n, BudgetIDCol);
        // The order must match the column lists of both statements below: total, study, lecture,
        // science, methodical, tutor, other. Science stands before the methodical work here,
        // unlike in the grid.
        const QVariantList hours{VariantAsSQL(cellValue(n, TotalCol)),  VariantAsSQL(cellValue(n, StudyCol)),
                                 VariantAsSQL(cellValue(n, LectureCol)), VariantAsSQL(cellValue(n, scienceCol)),
                                 VariantAsSQL(cellValue(n, methodCol)),  VariantAsSQL(cellValue(n, TutorCol)),
                                 VariantAsSQL(cellValue(n, OtherCol))};
        // A key below 1 belongs to a row made by CreateBudgetClick. The insert takes the rate from
        // cathedra_personnel at the time of saving, because the grid holds it just as formatted
        // text.
        if (key < 1)
            // One row per teacher and position: the post of this grid row only.
            sql += xp::format(QStringLiteral("INSERT INTO teacher_budget(budget,mid,rate,pid, total,study,lecture,science,methodical,"
                                             "tutor,other) SELECT %d, p.mid, cp.rate, cp.positionid, %s,%s,%s, %s,%s,%s, %s "
                                             "FROM people p  JOIN cathedra_personnel cp on cp.mid=p.mid WHERE p.mid=%d "
                                             "and cp.cid=%d and cp.positionid=%d; \r\n"),
                              QVariantList{BudgetID()} + hours + QVariantList{-key, cathedra, rowHours(n, PositionIDCol)});
        else
            sql += xp::format(QStringLiteral("update teacher_budget set  total=%s, study=%s, lecture=%s,  science=%s, "
                                             "methodical=%s, tutor=%s, other=%s where id=%d; \r\n"),
                              hours + QVariantList{key});
    }
    // A budget without teachers leaves the text empty, and then nothing is sent.
    if (!sql.isEmpty())
        dataModule().ExecuteSQL(sql);
}

// --- status and editing

void TTeacherBudgetEditForm::UpdateStatusControls()
{
    // Status 0 opens the grid and the button that fills it, status 1 opens the approval date and
    // approver, and status 2 opens neither. ReadOnly closes everything set here, whatever the
    // status.
    const int status = cbStatus->currentIndex();
    edtConfirmDate->setEnabled(status == 1 && !ReadOnly);
    edtConfirm->setEnabled(status == 1 && !ReadOnly);
    CreateBudget->setEnabled(status == 0 && !ReadOnly);
    Budget->setOptionsData(status == 0 && !ReadOnly ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing}
                                                    : TcxTreeDataOptions{});
}

// Leaving status 1 greys the approval fields but keeps their values on screen; they are cleared
// when SaveData runs. A wrong pick can therefore be undone before saving.
void TTeacherBudgetEditForm::cbStatusChange()
{
    MarkModified();
    UpdateStatusControls();
}

// Shared by the grid's editing event and by BudgetTab, so that Tab stops just at columns whose
// cells will open. The row is not looked at here; callers exclude the total row themselves. A null
// column gives false.
bool TTeacherBudgetEditForm::editableColumn(const TcxTreeListColumn *Column) const
{
    return Column && Column->IsVisible() && Column->CanEdit() && cbStatus->currentIndex() == 0 && !ReadOnly;
}

// Corrects the typed value instead of rejecting it. Lectures are limited by the row's study hours,
// the other kinds by its yearly total. With total 1500 and study 600, lectures of 700 become 600,
// science of 2000 becomes 1500 and -5 becomes 0. While the limit cell is blank the limit is 0, so
// the total has to be entered first.
void TTeacherBudgetEditForm::CheckValue(TcxTreeListColumn *Column, QVariant &Value)
{
    if (!Value.isValid() || Value.isNull() || Value.toString().trimmed().isEmpty())
        return;
    bool number = false;
    // Parsed as 64 bits so that a long number is still compared with the limit and not cut to an
    // int first. Text that is no number, or too long even for this, empties the cell.
    const qint64 v = Value.toString().trimmed().toLongLong(&number);
    if (!number) {
        Value = QVariant();
        return;
    }
    if (v == 0)
        return;
    TcxTreeListNode *node = Budget->GetFocusedNode();
    const int cap = node ? rowHours(node, Column == LectureCol ? StudyCol : TotalCol) : 0;
    Value = QVariant(int(qMin<qint64>(qMax<qint64>(v, 0), cap)));
}

// Bounds a value to 0..MaxHours, so 25000 becomes 20000. This covers TotalCol too, which
// CheckValue does not see. A blank cell stays blank, but emptying a cell still counts as a change.
void TTeacherBudgetEditForm::BudgetEditValueChanged(TcxTreeListColumn *Column)
{
    TcxTreeListNode *node = Budget->GetFocusedNode();
    if (!node || !Column)
        return;
    const QVariant v = node->getValue(Column->ItemIndex());
    if (v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty())
        putCell(node, Column, qBound(0, v.toInt(), MaxHours));
    BudgetChanged = true;
    MarkChanged();
}

void TTeacherBudgetEditForm::BudgetEdited(TcxTreeListColumn *)
{
    BudgetChanged = true;
    MarkChanged();
    // The row's own sums come first, because CalcTotals adds up the subtotal and summary cells as
    // they stand.
    if (TcxTreeListNode *node = Budget->GetFocusedNode(); node && node != TotalRow())
        setRowSums(node);
    CalcTotals();
}

// Style is changed just where a rule applies; elsewhere the grid keeps the style it came with. It
// is called while the grid draws its cells, so it should stay cheap and change no values.
void TTeacherBudgetEditForm::BudgetcxTreeListStylesGetContentStyle(TcxTreeListColumn *Column, TcxTreeListNode *Node,
                                                                   TcxStyle *&Style)
{
    if (!Node || !Column)
        return;
    // Tested first, so the total row keeps its grey even when its sums balance or its total is 0.
    if (Node == TotalRow()) {
        Style = styleSummary;
        return;
    }
    const int total = rowHours(Node, TotalCol);
    // Without a yearly total there is nothing to compare with, so the total cell itself is marked
    // and the rest of the row stays plain.
    if (total == 0) {
        if (Column == TotalCol)
            Style = styleError;
        return;
    }
    // The budget balances when the summary equals the total. At 1500 and 1500 the nine hours
    // columns turn green, while name, rank and position stay plain. At 1500 and 1450 just the
    // summary cell turns red.
    if (rowHours(Node, SummaryCol) == total) {
        for (const TcxTreeListColumn *c : {TotalCol, StudyCol, LectureCol, methodCol, scienceCol, TutorCol, subTotal1Col,
                                           OtherCol, SummaryCol})
            if (c == Column)
                Style = styleOk;
        return;
    }
    if (Column == SummaryCol)
        Style = styleError;
}

// Moves the focus to the next or previous editable column of the same row. True means the key is
// used up, false hands it on to the usual handling.
bool TTeacherBudgetEditForm::BudgetTab(bool Back)
{
    TcxTreeListColumn *focused = Budget->GetFocusedColumn();
    if (!editableColumn(focused))
        return false;
    TcxTreeListNode *node = Budget->GetFocusedNode();
    // On the total row the key is swallowed and the focus stays, as there is no cell to edit.
    if (!node || node == TotalRow())
        return true;
    const int count = Budget->GetColumnCount();
    const int from = focused->ItemIndex();
    // Walks by column index and passes hidden and computed columns: forward from TutorCol it skips
    // subTotal1Col and stops at OtherCol. There is no wrapping to another row; past the last
    // editable column the focus stays where it is.
    for (int i = Back ? from - 1 : from + 1; i >= 0 && i < count; i += Back ? -1 : 1) {
        TcxTreeListColumn *c = Budget->Columns().GetColumn(i);
        if (editableColumn(c)) {
            Budget->SetFocusedColumn(c);
            break;
        }
    }
    return true;
}

bool TTeacherBudgetEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Budget && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Qt usually reports Shift+Tab as Key_Backtab, but it may also come as Key_Tab with the
        // Shift modifier, so both forms are read as a step back.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Starts as false, so the key goes on to the base filter unless BudgetTab has run to
            // its end and claimed it.
            bool handled = false;
            Guard(QStringLiteral("BudgetKeyDown"), [&] {
                handled = BudgetTab(key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier));
            });
            if (handled)
                return true;
        }
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// --- printing

void TTeacherBudgetEditForm::PrintButtonClick()
{
    QString cathedra = edtCathedra->currentText();
    // Puts the word into the genitive for the report's heading: "Кафедра физики" becomes "кафедры
    // физики". The match ignores case, and the replacement is in lower case wherever the word
    // stands.
    cathedra.replace(QRegularExpression(QStringLiteral("кафедра"), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("кафедры"));
    // Has to run before the report is shown. Dropping the table first lets the form print again in
    // the same database session, where the temporary table of the previous print still exists. The
    // names are quoted by SqlStringLiteral because they come from the boxes as free text.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("drop table if exists tmp_budget_cathedra; \r\ncreate temporary table "
                                                      "tmp_budget_cathedra as select %d as idBudget, %s as cathedra, %s as year; "),
                                       {BudgetID(), SqlStringLiteral(cathedra), SqlStringLiteral(edtYear->currentText())}));
    TxpMemParamManager params;
    params.SetParam(QStringLiteral("BuildInfo"), QStringLiteral("1"));
    params.SetParam(QStringLiteral("UserName"), xpApp().GetUserInfo()->FullName);
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    xp::ShowReportWithParam(QStringLiteral("Распределение бюджета рабочего (служебного) времени преподавательского состава"),
                            params);
}
