// The homework results journal: the filter cascade year -> terms and
// faculty -> cathedras -> groups -> disciplines, the grid built from the
// server's session table tmp_homework, the cell details with the file-store
// listings, and the grade and hand-in cells written at once.
#include "xpHomeWorkGradesFormUnit.h"

#include "Clock.h"
#include "DateUtils.h"
#include "Field.h"
#include "Format.h"
#include "JournalFolders.h"
#include "ModuleContract.h"
#include "ProgramMessages.h"
#include "VarUtils.h"
#include "cxRxDateEdit.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString kModes = QStringLiteral("Режимы");
const QString kJournalAdmin = QStringLiteral("Классный журнал.Администратор");
// The access level steers two things: with kNone the lists are cut down to lessons the user
// teaches, and with kFull he may grade everywhere. At other levels he sees all the lessons but may
// grade just where the timetable names him as teacher.
const QString kFull = QStringLiteral("Полный");
const QString kNone = QStringLiteral("Нет");
// The marks of a listed file: its own folder of the learner or the common one.
constexpr int kIndividual = 1;
// The mark is stored with each list item, and FilePathOf turns it back into the folder the name
// was listed from.
constexpr int kCommon = 0;
// The grade and hand-in columns among the columns after the fifth.
constexpr qint64 kGradeTag = 2;
constexpr qint64 kDeadlineTag = 0;
constexpr qint64 kDoneTag = 1;

TxpDataModule &dm()
{
    // Dereferenced without a test, so the data module has to exist before the form runs its first
    // query.
    return *xpDataModule();
}

QString num(qint64 Value)
{
    return QString::number(Value);
}

// A NULL result becomes 0, the value callers treat as "nothing found". That matters for max(id)
// over no rows, which returns one row holding NULL.
qint64 sqlKey(const QString &Sql)
{
    QVariant v;
    dm().GetValueFromSQL(v, Sql);
    return v.isNull() ? 0 : v.toLongLong();
}

qint64 key(const QComboBox *Combo)
{
    return GetSelectedKey(Combo, 0);
}

// The week's timetable variant unless the term week names its own.
const char *const kTermWeekLessons = " FROM term_weeks tw JOIN qdm_weeks w ON w.week_id = tw.week_id "
                                     "JOIN qdm_schedule sh ON sh.sh_var_id = coalesce(nullif(tw.sh_var_id, 0), w.sh_var_id) ";

// A date cell holds what its editor gives (the variant of kind date), the
// database a date or its text; taken in whole days.
QDate dateOf(const QVariant &Value)
{
    // Works through the possible kinds from the most exact to the loosest. An invalid QDate is the
    // answer for "no date", so callers test isValid() instead of handling errors.
    const xp::TVarKind kind = xp::varKind(Value);
    if (kind == xp::TVarKind::Empty || kind == xp::TVarKind::Null)
        return QDate();
    if (Value.typeId() == QMetaType::QDate)
        return Value.toDate();
    if (Value.typeId() == QMetaType::QDateTime)
        return Value.toDateTime().date();
    if (xp::varKindIsString(kind)) {
        const QString text = Value.toString().trimmed();
        if (text.isEmpty())
            return QDate();
        // The first ten characters are tried as an ISO date, which also takes a timestamp:
        // "2024-03-05 10:00:00" is read as 5 March. "05.03.2024" fails there and is read by the
        // second pattern; other text gives an invalid date.
        const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
        return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    }
    // Kinds that are neither dates nor numbers, such as a boolean, stop here before the conversion
    // to a day number.
    if (kind != xp::TVarKind::Date && kind != xp::TVarKind::Double && kind != xp::TVarKind::Single
        && !xp::varKindIsInteger(kind))
        return QDate();
    const double days = xp::varToDateTime(Value);
    // Zero and negative day numbers count as an empty date.
    if (days <= 0)
        return QDate();
    // Rounding down drops the time of day: 45000.75 becomes 45000, so an evening hour does not
    // slip into the next day.
    return xp::daysToDateTime(std::floor(days)).date();
}

// A listed store name as a local file name: both separators replaced; a name
// that is empty or only dots is refused (empty result).
QString localFileName(const QString &StoreName)
{
    const QString safe = SafeFileName(StoreName);
    // Starts as true so that an empty name, which skips the loop, is refused as well. ".." is
    // refused too, while "a.b" passes at its first character.
    bool onlyDots = true;
    for (const QChar c : safe)
        if (c != u'.') {
            onlyDots = false;
            break;
        }
    return onlyDots ? QString() : safe;
}

QStringList listing(const QString &Folder)
{
    TStringList list;
    dm().qdmConnection()->GetDirectoryListing(Folder, list);
    QStringList names;
    // Blank entries are dropped, but the other names are kept untrimmed, since FilePathOf later
    // needs the exact name to address the file.
    for (int i = 0; i < list.Count(); ++i)
        if (!list.Strings(i).trimmed().isEmpty())
            names << list.Strings(i);
    return names;
}

void addFiles(QListWidget *List, const QString &Folder, int Source)
{
    for (const QString &name : listing(Folder)) {
        // Passing the list to the constructor appends the item and gives the list its ownership,
        // so it needs no delete.
        auto *item = new QListWidgetItem(name, List);
        item->setData(Qt::UserRole, Source);
    }
}

TcxTreeListColumn *bandColumn(TxpTreeList *Grid, TcxTreeListBand *Band, const QString &Name, qint64 Tag,
                              const char *ValueType)
{
    // The tag holds a value shared by the whole column, such as a homework key or a column mark,
    // while the cells hold the values of the single learners. Columns start hidden and read-only;
    // the caller opens up those the user should see or edit.
    TcxTreeListColumn *c = Grid->CreateColumn(Band);
    c->setName(Name);
    c->setTag(Tag);
    c->DataBinding()->setValueType(QString::fromLatin1(ValueType));
    c->Properties()->setReadOnly(true);
    c->setVisible(false);
    return c;
}

} // namespace

TxpHomeWorkGradesForm::TxpHomeWorkGradesForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpHomeWorkGradesForm"));
    setWindowTitle(QStringLiteral("Журнал домашней работы"));
    resize(1447, height());
    auto *root = new QVBoxLayout(ClientArea());

    fltPanel = new QWidget(ClientArea());
    fltPanel->setObjectName(QStringLiteral("fltPanel"));
    auto *filters = new QGridLayout(fltPanel);
    auto combo = [this, filters](const char *Name, const QString &Caption, int Col) {
        auto *c = new QComboBox(fltPanel);
        c->setObjectName(QString::fromLatin1(Name));
        if (!Caption.isEmpty())
            filters->addWidget(new QLabel(Caption, fltPanel), 0, Col);
        filters->addWidget(c, 1, Col);
        return c;
    };
    YearEdit = combo("YearEdit", QStringLiteral("Уч. период"), 0);
    TrimestrEdit = combo("TrimestrEdit", QString(), 1);
    cxCbxFacult = combo("cxCbxFacult", QStringLiteral("Факультет"), 2);
    cxCbxCath = combo("cxCbxCath", QStringLiteral("Кафедра"), 3);
    ClassNameEdit = combo("ClassNameEdit", QStringLiteral("Группа"), 4);
    PredmetEdit = combo("PredmetEdit", QStringLiteral("Дисциплина"), 5);
    RefreshButton = new QPushButton(QStringLiteral("Обновить"), fltPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    filters->addWidget(RefreshButton, 1, 6);
    root->addWidget(fltPanel);

    auto *body = new QHBoxLayout;
    HWGrades = new TxpTreeList(ClientArea());
    HWGrades->setObjectName(QStringLiteral("HWGrades"));
    HWGrades->OptionsView()->setBands(true);
    HWGrades->setOptionsSelection(TcxTreeSelectionOptions{TcxTreeSelectionOption::CellSelect});
    // Only the grade and hand-in cells open an editor, and only where he may grade.
    HWGrades->setOptionsData(TcxTreeDataOptions{TcxTreeDataOption::tlEditing});
    // Band 0 holds the learner columns and stays for the life of the form. LoadJournal deletes the
    // bands after it, and the homework lookups start at index 1.
    TcxTreeListBand *first = HWGrades->Bands().Add();
    HWMidColumn = HWGrades->CreateColumn(first);
    HWMidColumn->setName(QStringLiteral("HWMidColumn"));
    HWMidColumn->DataBinding()->setValueType(QStringLiteral("Integer"));
    HWMidColumn->setVisible(false);
    HWFIOColumn = HWGrades->CreateColumn(first);
    HWFIOColumn->setName(QStringLiteral("HWFIOColumn"));
    HWFIOColumn->Caption()->setText(QStringLiteral("Студент"));
    HWFIOColumn->DataBinding()->setValueType(QStringLiteral("String"));
    HWFIOColumn->Properties()->setReadOnly(true);
    HWFIOColumn->setWidth(296);
    HWGrades->ApplyBands(0);
    body->addWidget(HWGrades, 1);

    HWViewPnl = new QWidget(ClientArea());
    HWViewPnl->setObjectName(QStringLiteral("HWViewPnl"));
    HWViewPnl->setFixedWidth(475);
    auto *view = new QVBoxLayout(HWViewPnl);
    GroupBox1 = new QGroupBox(QStringLiteral("Задание"), HWViewPnl);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *task = new QVBoxLayout(GroupBox1);
    MemoTask = new QPlainTextEdit(GroupBox1);
    MemoTask->setObjectName(QStringLiteral("MemoTask"));
    MemoTask->setReadOnly(true);
    task->addWidget(MemoTask);
    auto *Panel4 = new QWidget(GroupBox1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *dates = new QHBoxLayout(Panel4);
    dates->addWidget(new QLabel(QStringLiteral("Срок"), Panel4));
    edtDeadLine = new QLineEdit(Panel4);
    edtDeadLine->setObjectName(QStringLiteral("edtDeadLine"));
    edtDeadLine->setEnabled(false);
    dates->addWidget(edtDeadLine);
    dates->addWidget(new QLabel(QStringLiteral("Выполнено"), Panel4));
    edtDone = new QLineEdit(Panel4);
    edtDone->setObjectName(QStringLiteral("edtDone"));
    edtDone->setEnabled(false);
    dates->addWidget(edtDone);
    task->addWidget(Panel4);
    view->addWidget(GroupBox1);

    // The list and both buttons come back through reference parameters, so one lambda fills the
    // member pointers of both boxes. It has to run before the connections below use those
    // pointers.
    auto filesBox = [this, view](const char *Name, const QString &Caption, const char *ListName, QListWidget *&List,
                                 const char *GetName, QPushButton *&Get, const char *ViewName, QPushButton *&View) {
        auto *box = new QGroupBox(Caption, HWViewPnl);
        box->setObjectName(QString::fromLatin1(Name));
        auto *l = new QVBoxLayout(box);
        List = new QListWidget(box);
        List->setObjectName(QString::fromLatin1(ListName));
        l->addWidget(List);
        auto *buttons = new QHBoxLayout;
        Get = new QPushButton(QStringLiteral("Получить"), box);
        Get->setObjectName(QString::fromLatin1(GetName));
        View = new QPushButton(QStringLiteral("Просмотр"), box);
        View->setObjectName(QString::fromLatin1(ViewName));
        buttons->addWidget(Get);
        buttons->addWidget(View);
        l->addLayout(buttons);
        view->addWidget(box);
        return box;
    };
    GroupBox2 = filesBox("GroupBox2", QStringLiteral("Материалы для выполнения"), "lbMaterials", lbMaterials,
                         "btnGetFile", btnGetFile, "btnViewFile", btnViewFile);
    GroupBox3 = filesBox("GroupBox3", QStringLiteral("Выполненное задание"), "lbResults", lbResults,
                         "btnGetFilePersonal", btnGetFilePersonal, "btnViewFilePersonal", btnViewFilePersonal);
    body->addWidget(HWViewPnl);
    root->addLayout(body, 1);

    auto *Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->addStretch(1);
    CancelButton = new QPushButton(QStringLiteral("Выход"), Panel1);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    bottom->addWidget(CancelButton);
    root->addWidget(Panel1);

    // No default button: Return in an edit or a list presses nothing.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);

    // The handlers are connected while the combos are still empty, so nothing in the constructor
    // starts the cascade or a query; FormShow sets it off.
    connect(cxCbxFacult, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxCbxFacultPropertiesChange"), [this] { FillCathedras(); }); });
    connect(cxCbxCath, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxCbxCathPropertiesChange"), [this] { FillGroups(); }); });
    connect(YearEdit, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("YearEditPropertiesChange"), [this] { FillTerms(); }); });
    // There is no LoadJournal here because FillGroups leads to it: choosing the first group, or
    // finding none, runs FillDisciplines and then LoadJournal.
    connect(TrimestrEdit, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("TrimestrEditPropertiesChange"), [this] {
            FillDisciplines();
            FillGroups();
        });
    });
    // FillDisciplines blocks the signals of PredmetEdit, so the journal has to be loaded here,
    // after it. The order matters: LoadJournal reads the discipline that FillDisciplines has just
    // selected.
    connect(ClassNameEdit, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("ClassNameEditPropertiesChange"), [this] {
            FillDisciplines();
            LoadJournal();
        });
    });
    connect(PredmetEdit, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("PredmetEditPropertiesChange"), [this] { LoadJournal(); }); });
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { LoadJournal(); }); });
    connect(btnGetFile, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGetFileClick"), [this] { GetFile(lbMaterials); }); });
    connect(btnGetFilePersonal, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnGetFilePersonalClick"), [this] { GetFile(lbResults); }); });
    connect(btnViewFile, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnViewFileClick"), [this] { ViewFile(lbMaterials); }); });
    connect(btnViewFilePersonal, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnViewFilePersonalClick"), [this] { ViewFile(lbResults); }); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    HWGrades->setOnSelectionChanged(
        [this](QObject *) { Guard(QStringLiteral("HWGradesSelectionChanged"), [this] { ShowCellDetails(); }); });
    FinishCreate();
}

void TxpHomeWorkGradesForm::FormShow()
{
    TxpForm::FormShow();
    // Comes before the lists are filled, because LessonsWithHomework reads m_access to decide
    // which lessons the user sees.
    m_access = GetAccess(kModes, kJournalAdmin);
    // This already runs down to LoadJournal. On the first showing no term is chosen yet, so
    // LoadJournal returns before it needs m_today.
    FillFaculties();
    FillSchoolYears();
    // Must be set before SelectCurrentPeriod, which puts it into its queries and, through the
    // cascade, has LoadJournal compare deadlines with it.
    m_today = xp::today();
    SelectCurrentPeriod();
}

qint32 TxpHomeWorkGradesForm::userMid() const
{
    TxpUserInfo *u = xpApp().GetUserInfo();
    // Gives 0 when there is no user; the value goes into the teacher tests and into the teacher
    // column of saved grades.
    return u ? u->Mid : 0;
}

// Selecting from code runs the list's change handler like the user's choice;
// an unchanged index runs it directly, so the cascade always goes on.
void TxpHomeWorkGradesForm::cascade(QComboBox *Combo, const std::function<void()> &Handler)
{
    // After fillAndSelectFirst the index is -1. With three entries, moving to 0 emits the change
    // signal and the connected handler runs, so this returns to avoid running it twice. With no
    // entries no signal would come, and the direct call lets the dependent lists empty themselves.
    if (Combo->count() > 0 && Combo->currentIndex() != 0) {
        Combo->setCurrentIndex(0);
        return;
    }
    Handler();
}

void TxpHomeWorkGradesForm::fillAndSelectFirst(QComboBox *Combo, const QString &Sql,
                                               const std::function<void()> &Handler)
{
    {
        // The inner scope ends the blocking before cascade is called. If it lasted longer, the
        // selection made there would emit nothing and the dependent lists would keep their old
        // contents.
        const QSignalBlocker block(Combo);
        dm().FillComboFromSQL(Combo, Sql, false, false);
        // Leaves nothing selected, so that choosing entry 0 afterwards is a real change and emits
        // its signal.
        Combo->setCurrentIndex(-1);
    }
    cascade(Combo, Handler);
}

void TxpHomeWorkGradesForm::SelectCurrentPeriod()
{
    const QString today = SqlDateLiteral(m_today);
    const auto select = [](QComboBox *Combo, qint64 Key) {
        // Without a current period the combo is left as it is. A key that is known but not listed
        // falls back to the first entry.
        if (Key <= 0 || Combo->count() == 0)
            return;
        if (!SelectComboByKey(Combo, Key))
            Combo->setCurrentIndex(0);
    };
    // The year goes first: its handler runs FillTerms before select returns, so the term list
    // already belongs to that year when the next line looks for the current term.
    select(YearEdit, sqlKey(QStringLiteral("select xp_fget_cur_school_year(") + today + QStringLiteral(") as F")));
    select(TrimestrEdit, sqlKey(QStringLiteral("select xp_fget_cur_trim(") + today + QStringLiteral(") as F")));
}

void TxpHomeWorkGradesForm::FillFaculties()
{
    fillAndSelectFirst(cxCbxFacult, QStringLiteral("select idfaculty, faculty from faculty order by faculty;"),
                       [this] { FillCathedras(); });
}

void TxpHomeWorkGradesForm::FillSchoolYears()
{
    // Blocked to the end of the method, so neither the filling nor the reset to -1 runs FillTerms.
    // The year is chosen afterwards by SelectCurrentPeriod.
    const QSignalBlocker block(YearEdit);
    dm().FillComboFromSQL(YearEdit,
                          QStringLiteral("select xp_key, Name from school_year where main is null order by BegDate"),
                          false, false);
    YearEdit->setCurrentIndex(-1);
}

void TxpHomeWorkGradesForm::FillTerms()
{
    const qint64 year = key(YearEdit);
    if (year <= 0) {
        {
            // Clearing happens without a signal, so the two dependent lists are refreshed by
            // explicit calls just below.
            const QSignalBlocker block(TrimestrEdit);
            TrimestrEdit->clear();
        }
        FillDisciplines();
        FillGroups();
        return;
    }
    // The term's start is stored as text and converted for sorting within a term type. As plain
    // text "01.02.2025" would come before "15.01.2025", although it is the later date.
    fillAndSelectFirst(TrimestrEdit,
                       QStringLiteral("select trmid, title || ' (' || term_begin || ' - ' || term_end || ')' "
                                      "from terms where year = ")
                           + num(year)
                           + QStringLiteral(" order by term_type_id, str_to_date(term_begin, '%d.%m.%Y')"),
                       [this] {
                           FillDisciplines();
                           FillGroups();
                       });
}

void TxpHomeWorkGradesForm::FillCathedras()
{
    const qint64 faculty = key(cxCbxFacult);
    QString sql = QStringLiteral("select idcathedra, cathedra from cathedras where cathtype >= 0");
    // Without a faculty the cathedras of all faculties are offered. The cathtype test also drops
    // rows whose type is null, as a comparison with null is not true.
    if (faculty != 0)
        sql += QStringLiteral(" and faculty = ") + num(faculty);
    sql += QStringLiteral(" order by cathedra");
    fillAndSelectFirst(cxCbxCath, sql, [this] { FillGroups(); });
}

QString TxpHomeWorkGradesForm::TermLessons(qint64 Term) const
{
    return LessonsWithHomework(QStringLiteral("WHERE tw.trmid = ") + num(Term));
}

QString TxpHomeWorkGradesForm::TermLessonsOfYear(qint64 Year) const
{
    return LessonsWithHomework(QStringLiteral("JOIN terms t ON t.trmid = tw.trmid WHERE t.year = ") + num(Year));
}

QString TxpHomeWorkGradesForm::LessonsWithHomework(const QString &Weeks) const
{
    // Weeks has to contain a WHERE already, because the conditions added here start with AND.
    // TermLessons passes a bare WHERE, TermLessonsOfYear a JOIN followed by its WHERE. A lesson
    // counts when homework exists for the same lesson and the same week.
    QString sql = QStringLiteral("SELECT sh.sheid, sh.cid, sh.gid") + QLatin1String(kTermWeekLessons) + Weeks
                  + QStringLiteral(" AND EXISTS (SELECT 1 FROM qdm_homework h WHERE h.sheid = sh.sheid "
                                   "AND h.week_id = tw.week_id)");
    // The teachers of a lesson are an array, so any() also finds the user when he is one of
    // several.
    if (m_access == kNone)
        sql += QStringLiteral(" and ") + num(userMid()) + QStringLiteral(" = any(sh.teacher_mid) ");
    return sql;
}

void TxpHomeWorkGradesForm::FillGroups()
{
    const qint64 year = key(YearEdit);
    const qint64 term = key(TrimestrEdit);
    const qint64 faculty = key(cxCbxFacult);
    const qint64 cathedra = key(cxCbxCath);
    // The name recorded for the chosen year wins over the group's present name. DISTINCT is needed
    // because the join with the lessons below gives one row for each matching lesson.
    QString sql = QStringLiteral("SELECT DISTINCT g.gid, coalesce(gh.name, g.name) AS name FROM groupname g "
                                 "LEFT JOIN group_history gh ON gh.gid = g.gid AND gh.school_year = ")
                  + num(year);
    // The term is the narrower filter and is tried first; the year serves when no term is chosen.
    // With neither, groups are listed regardless of homework.
    if (term > 0)
        sql += QStringLiteral(" JOIN (") + TermLessons(term) + QStringLiteral(") l ON l.gid = g.gid");
    else if (year > 0)
        sql += QStringLiteral(" JOIN (") + TermLessonsOfYear(year) + QStringLiteral(") l ON l.gid = g.gid");
    sql += QStringLiteral(" WHERE coalesce(g.ideducationlevel, 0) > 0");
    // The subquery tests the chosen cathedra, not the group. If cathedra 4 has type 0, the groups
    // of cathedra 4 remain; if its type is 1, the condition holds for every group and this filter
    // removes none. The faculty is used just when no cathedra is chosen.
    if (cathedra > 0)
        sql += QStringLiteral(" AND (g.idcathedra = ") + num(cathedra)
               + QStringLiteral(" OR (SELECT coalesce(c.cathtype, 0) FROM cathedras c WHERE c.idcathedra = ")
               + num(cathedra) + QStringLiteral(") <> 0)");
    else if (faculty > 0)
        sql += QStringLiteral(" AND g.idcathedra IN (SELECT c.idcathedra FROM cathedras c WHERE c.faculty = ")
               + num(faculty) + u')';
    sql += QStringLiteral(" ORDER BY 2");
    fillAndSelectFirst(ClassNameEdit, sql, [this] {
        FillDisciplines();
        LoadJournal();
    });
}

void TxpHomeWorkGradesForm::FillDisciplines()
{
    const qint64 cathedra = key(cxCbxCath);
    const qint64 group = key(ClassNameEdit);
    const qint64 term = key(TrimestrEdit);
    // Without a group the owner test would match every group without an owner.
    if (cathedra <= 0 || group <= 0) {
        {
            // The list is emptied without a signal; callers that need the journal refreshed load
            // it themselves.
            const QSignalBlocker block(PredmetEdit);
            PredmetEdit->clear();
        }
        return;
    }
    // Takes the group's own lessons and those of groups that name it as owner. The day test keeps
    // lessons inside a shortened week: with day_start 2 and day_end 6, day_of_week 3 to 7 pass,
    // since 1 is subtracted first. Without explicit limits the weekdays of the week's first and
    // last dates are used, counted from Monday as 0.
    const QString sql =
        QStringLiteral("SELECT c.cid, concat_ws(' ', c.course_index, c.title)") + QLatin1String(kTermWeekLessons)
        + QStringLiteral("JOIN courses c ON c.cid = sh.cid LEFT JOIN groupname g ON g.gid = sh.gid WHERE tw.trmid = ")
        + num(term) + QStringLiteral(" AND (sh.gid = ") + num(group) + QStringLiteral(" OR g.owner_gid = ") + num(group)
        + QStringLiteral(") AND (sh.day_of_week - 1) BETWEEN coalesce(w.day_start, weekday(w.wstart_date)) "
                         "AND coalesce(w.day_end, weekday(w.wend_date)) AND sh.sheid IN (SELECT l.sheid FROM (")
        + TermLessons(term) + QStringLiteral(") l) GROUP BY c.cid, c.course_index, c.title ORDER BY c.title");
    // The group's change handler loads the journal after this.
    const QSignalBlocker block(PredmetEdit);
    dm().FillComboFromSQL(PredmetEdit, sql, false, false);
    if (PredmetEdit->count() > 0)
        PredmetEdit->setCurrentIndex(0);
}

TcxTreeListBand *TxpHomeWorkGradesForm::BandOfHomework(qint64 Hwid) const
{
    // The homework key is the tag of a band's first column, not its cell value, which belongs to
    // the learner. The first matching band wins; null means that the homework has no band.
    for (int i = 1; i < HWGrades->Bands().Count(); ++i) {
        TcxTreeListBand *b = HWGrades->Bands().GetItem(i);
        if (b->GetColumnCount() > 0 && b->getColumn(0)->Tag() == Hwid)
            return b;
    }
    return nullptr;
}

TcxTreeListColumn *TxpHomeWorkGradesForm::BandColumnByTag(TcxTreeListBand *Band, qint64 Tag)
{
    // The first five columns carry data in their tags, and the fifth has tag 0, the same as
    // kDeadlineTag. Starting at 5 keeps them from being taken for the deadline, grade or hand-in
    // column. A null band ends the loop at once and gives null.
    for (int i = 5; Band && i < Band->GetColumnCount(); ++i)
        if (Band->getColumn(i)->Tag() == Tag)
            return Band->getColumn(i);
    return nullptr;
}

TcxTreeListNode *TxpHomeWorkGradesForm::RowOfLearner(qint64 Mid) const
{
    // A linear walk over the top-level rows. Null means that no row has this learner, which
    // LoadJournal tests before writing cells.
    for (TcxTreeListNode *n = HWGrades->GetFirstNode(); n; n = n->GetNextSibling())
        if (n->getValue(HWMidColumn->ItemIndex()).toLongLong() == Mid)
            return n;
    return nullptr;
}

void TxpHomeWorkGradesForm::connectGradeEditor(QObject *Editor)
{
    // The property marks a line edit that is already connected. If the same editor is initialised
    // again, a second connection would run the handler twice for one change. Anything but a line
    // edit is ignored.
    auto *line = qobject_cast<QLineEdit *>(Editor);
    if (!line || line->property("hwConnected").toBool())
        return;
    line->setProperty("hwConnected", true);
    // Every change of the typed text is stored; loading a cell's own value
    // into the editor is no change.
    connect(line, &QLineEdit::textChanged, this, [this, line](const QString &Text) {
        TcxTreeListNode *node = HWGrades->GetFocusedNode();
        TcxTreeListColumn *column = HWGrades->GetFocusedColumn();
        // Identifies the cell by the addresses of its node and column. When the editor turns up on
        // another cell, the remembered text is reset to that cell's stored value: a cell holding
        // "5" loads "5" and nothing is saved, while typing "4" goes on to SaveGrade.
        const auto cellKey = QString::number(qintptr(node)) + u':' + QString::number(qintptr(column));
        if (line->property("hwCell").toString() != cellKey) {
            line->setProperty("hwCell", cellKey);
            line->setProperty("hwLast", node && column ? node->getValue(column->ItemIndex()).toString() : QString());
        }
        if (Text == line->property("hwLast").toString())
            return;
        // Remembered before saving, so a repeated signal with the same text does not write the
        // grade again.
        line->setProperty("hwLast", Text);
        Guard(QStringLiteral("SaveGrade"), [this, line] { SaveGrade(line); });
    });
}

void TxpHomeWorkGradesForm::LoadJournal()
{
    HWGrades->BeginUpdate();
    // The destructor calls EndUpdate on every way out, including the early return below and an
    // exception from a query. Without it the grid would stay locked in its update state.
    struct EndUpdate
    {
        TxpTreeList *G;
        ~EndUpdate() { G->EndUpdate(); }
    } endUpdate{HWGrades};
    HWGrades->Clear();
    // Deletes from the end, so the indexes of the bands still to go do not shift, and stops at the
    // learner band.
    while (HWGrades->Bands().Count() > 1)
        HWGrades->Bands().Delete(HWGrades->Bands().Count() - 1);
    HWGrades->ApplyBands(0);

    const qint64 term = key(TrimestrEdit);
    const qint64 cid = key(PredmetEdit);
    const qint64 gid = key(ClassNameEdit);
    // Reset before the early return, so an incomplete filter does not leave the permission of the
    // previous journal in force.
    m_canGrade = false;
    if (term <= 0 || cid <= 0 || gid <= 0)
        return;
    if (m_access == kFull)
        m_canGrade = true;
    else
        m_canGrade = sqlKey(QStringLiteral("SELECT count(*)") + QLatin1String(kTermWeekLessons)
                            + QStringLiteral("WHERE tw.trmid = ") + num(term) + QStringLiteral(" AND sh.cid = ")
                            + num(cid) + QStringLiteral(" AND sh.gid = ") + num(gid) + QStringLiteral(" AND ")
                            + num(userMid()) + QStringLiteral(" = any(sh.teacher_mid)"))
                     > 0;
    // Fills the session table tmp_homework that the three queries below read. They must run after
    // this call and on the same database session, or they would find other rows or no table.
    dm().ExecuteSQL(xp::format(QStringLiteral("SELECT qdm_fill_homework(%d,%d,%d);"), {term, cid, gid}));

    std::unique_ptr<TqdmQuery> q =
        dm().CreateDataSetFromSQL(QStringLiteral("SELECT distinct mid,Student  FROM tmp_homework ORDER BY 2"));
    for (q->First(); !q->Eof(); q->Next()) {
        TcxTreeListNode *row = HWGrades->Add();
        row->setValue(HWMidColumn->ItemIndex(), q->FieldByName(QStringLiteral("mid"))->AsInteger());
        row->setValue(HWFIOColumn->ItemIndex(), q->FieldByName(QStringLiteral("Student"))->AsString());
    }

    const QDate weekAgo = m_today.addDays(-7);
    // One row, and so one band, for each homework of a lesson in a week, in date order. The
    // minimum and maximum dates cover all its learners and decide below which columns are shown.
    q = dm().CreateDataSetFromSQL(QStringLiteral(
        "SELECT LessonFullDate,LessonUnixDate,hwid, sheid,week_id,  MAX(deadline) as deadline_max, MIN(deadline) as "
        "deadline_min, max(done) as maxdone, min(done) as mindone FROM tmp_homework  GROUP BY "
        "LessonFullDate,LessonUnixDate,hwid,sheid,week_id ORDER BY 1"));
    for (q->First(); !q->Eof(); q->Next()) {
        const QDate lesson = q->FieldByName(QStringLiteral("LessonFullDate"))->AsDateTime().date();
        const QString suffix = lesson.toString(QStringLiteral("ddMM"));
        TcxTreeListBand *band = HWGrades->Bands().Add();
        band->Caption()->setText(lesson.toString(QStringLiteral("dd-MM")));
        // The first four columns have two uses. Their tags keep what the whole band shares:
        // homework, lesson, week and lesson date. Their cells later receive the learner's own
        // values: indhwid, in_out, task and worktype. The column names describe the tag, so read
        // the tag or the cell depending on what is needed, and keep this order, since other
        // methods use fixed indexes.
        bandColumn(HWGrades, band, QStringLiteral("HWID_") + suffix, q->FieldByName(QStringLiteral("hwid"))->AsInteger(),
                   "Integer");
        bandColumn(HWGrades, band, QStringLiteral("SHEID_") + suffix,
                   q->FieldByName(QStringLiteral("sheid"))->AsInteger(), "Integer");
        bandColumn(HWGrades, band, QStringLiteral("week_id_") + suffix,
                   q->FieldByName(QStringLiteral("week_id"))->AsInteger(), "String");
        bandColumn(HWGrades, band, QStringLiteral("Unix_") + suffix,
                   q->FieldByName(QStringLiteral("LessonUnixDate"))->AsVariant().toLongLong(), "String");
        bandColumn(HWGrades, band, QStringLiteral("Col4_") + suffix, 0, "String");

        // An empty date counts as the earliest.
        const QDate deadlineMin = dateOf(q->FieldByName(QStringLiteral("deadline_min"))->AsVariant());
        const QDate deadlineMax = dateOf(q->FieldByName(QStringLiteral("deadline_max"))->AsVariant());
        const QDate doneMax = dateOf(q->FieldByName(QStringLiteral("maxdone"))->AsVariant());

        TcxTreeListColumn *grade = bandColumn(HWGrades, band, QStringLiteral("GRADE_") + suffix, kGradeTag, "String");
        grade->Caption()->setText(QStringLiteral("Отм."));
        grade->setWidth(24);
        grade->Properties()->setColumnEditorClass(TColumnEditorClass::ceTextEdit);
        grade->Properties()->setReadOnly(!m_canGrade);
        grade->setOptions(m_canGrade ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
        // Grades appear once the earliest deadline has passed. If today is 10 March, a deadline of
        // 9 March shows the column and one of 10 March does not yet. Homework with no deadline at
        // all shows it at once.
        grade->setVisible(!deadlineMin.isValid() || deadlineMin < m_today);
        // Hooks the text editor when a cell is opened; connectGradeEditor then stores each change
        // as it is typed.
        grade->Properties()->setOnInitEditor(
            [this](TcxTreeListNode *, TcxTreeListColumn *, IcxTreeColumnInterface *Editor) {
                connectGradeEditor(dynamic_cast<QObject *>(Editor));
            });

        TcxTreeListColumn *deadline =
            bandColumn(HWGrades, band, QStringLiteral("Deadline_") + suffix, kDeadlineTag, "DateTime");
        deadline->Caption()->setText(QStringLiteral("Срок"));
        deadline->setWidth(24);
        deadline->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
        deadline->Properties()->setReadOnly(true);
        // The deadline column disappears a week after the latest deadline: on 10 March a deadline
        // of 4 March is still shown, one of 3 March is not.
        deadline->setVisible(deadlineMax.isValid() && deadlineMax > weekAgo);
        // Shortens just the displayed text; the cell keeps the full date, year included.
        deadline->setOnGetDisplayText([](TcxTreeListColumn *Column, TcxTreeListNode *Node, QString &Value) {
            const QDate d = dateOf(Node->getValue(Column->ItemIndex()));
            Value = d.isValid() ? d.toString(QStringLiteral("dd-MM")) : QString();
        });

        TcxTreeListColumn *done = bandColumn(HWGrades, band, QStringLiteral("DONE_") + suffix, kDoneTag, "DateTime");
        done->Caption()->setText(QStringLiteral("Сдано"));
        done->setWidth(48);
        done->Properties()->setColumnEditorClass(TColumnEditorClass::ceDatePicker);
        done->Properties()->setReadOnly(!m_canGrade);
        done->setOptions(m_canGrade ? TcxTreeDataOptions{TcxTreeDataOption::tlEditing} : TcxTreeDataOptions{});
        done->setVisible(doneMax.isValid() && doneMax > weekAgo);
        done->Properties()->setOnEditValueChanged(
            [this](QObject *Sender) { Guard(QStringLiteral("SaveDone"), [this, Sender] { SaveDone(Sender); }); });
    }
    HWGrades->ApplyBands(0);

    q = dm().CreateDataSetFromSQL(QStringLiteral("SELECT *  FROM tmp_homework "));
    for (q->First(); !q->Eof(); q->Next()) {
        // The row and band are looked up by learner and homework, so this query needs no order. A
        // record without a matching row or band is skipped.
        TcxTreeListNode *row = RowOfLearner(q->FieldByName(QStringLiteral("mid"))->AsInteger());
        TcxTreeListBand *band = BandOfHomework(q->FieldByName(QStringLiteral("hwid"))->AsInteger());
        if (!row || !band)
            continue;
        // Accepts a null column, because BandColumnByTag gives null when the band has no such
        // column.
        const auto put = [row](TcxTreeListColumn *Column, const QVariant &Value) {
            if (Column)
                row->setValue(Column->ItemIndex(), Value);
        };
        put(band->getColumn(0), q->FieldByName(QStringLiteral("indhwid"))->AsInteger());
        put(band->getColumn(1), q->FieldByName(QStringLiteral("in_out"))->AsInteger());
        put(band->getColumn(2), q->FieldByName(QStringLiteral("task"))->AsString());
        put(band->getColumn(3), q->FieldByName(QStringLiteral("worktype"))->AsString());
        put(band->getColumn(4), q->FieldByName(QStringLiteral("result_code"))->AsString());
        put(BandColumnByTag(band, kGradeTag), q->FieldByName(QStringLiteral("grade"))->AsString());
        const QDate deadline = dateOf(q->FieldByName(QStringLiteral("deadline"))->AsVariant());
        // An invalid date leaves the cell empty. A valid one is stored at midnight, as the
        // column's type is DateTime.
        if (deadline.isValid())
            put(BandColumnByTag(band, kDeadlineTag), QDateTime(deadline, QTime(0, 0)));
        const QDate done = dateOf(q->FieldByName(QStringLiteral("done"))->AsVariant());
        if (done.isValid())
            put(BandColumnByTag(band, kDoneTag), QDateTime(done, QTime(0, 0)));
    }
    edtDone->setReadOnly(!m_canGrade);
}

bool TxpHomeWorkGradesForm::focusedHomework(TcxTreeListNode *&Row, TcxTreeListBand *&Band) const
{
    Row = HWGrades->GetFocusedNode();
    TcxTreeListColumn *column = HWGrades->GetFocusedColumn();
    Band = column ? column->Band() : nullptr;
    // A homework band has five hidden columns plus grade, deadline and hand-in, eight in all. The
    // callers depend on this test when they take columns 0 to 2 without checking, so change the
    // number along with the columns built in LoadJournal.
    return Row && Band && Band->Index() > 0 && Band->GetColumnCount() >= 8;
}

void TxpHomeWorkGradesForm::ShowCellDetails()
{
    // Emptied before the focus is tested, so moving to a learner's name leaves no details of the
    // previous cell behind.
    MemoTask->clear();
    lbMaterials->clear();
    lbResults->clear();
    edtDone->clear();
    edtDone->setEnabled(false);
    TcxTreeListNode *row = nullptr;
    TcxTreeListBand *band = nullptr;
    if (!focusedHomework(row, band))
        return;
    // Kept in members because FilePathOf builds its paths from them later. The paths therefore
    // match the files now listed, even if the grid's focus has changed in the meantime.
    m_mid = row->getValue(HWMidColumn->ItemIndex()).toLongLong();
    m_sheid = band->getColumn(1)->Tag();
    m_weekId = band->getColumn(2)->Tag();
    const int mid = int(m_mid);
    const int sheid = int(m_sheid);
    const int week = int(m_weekId);
    // The cell holds indhwid, which is not 0 when the learner has a task of his own. In that case
    // his own folders are listed before the common ones.
    const bool individual = row->getValue(band->getColumn(0)->ItemIndex()).toLongLong() != 0;
    MemoTask->setPlainText(row->getValue(band->getColumn(2)->ItemIndex()).toString());
    if (individual)
        addFiles(lbMaterials, journal_folders::HomeworkStudent(mid, sheid, week), kIndividual);
    addFiles(lbMaterials, journal_folders::Homework(sheid, week), kCommon);
    if (TcxTreeListColumn *done = BandColumnByTag(band, kDoneTag)) {
        const QDate d = dateOf(row->getValue(done->ItemIndex()));
        edtDone->setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
    edtDone->setEnabled(true);
    if (individual)
        addFiles(lbResults, journal_folders::HomeworkStudentResult(mid, sheid, week), kIndividual);
    // The argument order differs between the folder functions: here the learner comes last, in the
    // individual variant above he comes first. All are plain ints, so the compiler would not
    // notice a swap.
    addFiles(lbResults, journal_folders::HomeworkResult(sheid, week, mid), kCommon);
}

QString TxpHomeWorkGradesForm::FilePathOf(const QListWidget *List, int Source, const QString &Name) const
{
    const int mid = int(m_mid);
    const int sheid = int(m_sheid);
    const int week = int(m_weekId);
    QString folder;
    // Mirrors the folder choice of ShowCellDetails and has to change together with it, or a listed
    // file would be looked for in the wrong folder. An unknown list or mark leaves the folder
    // empty, and the callers stop on the empty path.
    if (List == lbMaterials) {
        if (Source == kCommon)
            folder = journal_folders::Homework(sheid, week);
        else if (Source == kIndividual)
            folder = journal_folders::HomeworkStudent(mid, sheid, week);
    } else if (List == lbResults) {
        if (Source == kCommon)
            folder = journal_folders::HomeworkResult(sheid, week, mid);
        else if (Source == kIndividual)
            folder = journal_folders::HomeworkStudentResult(mid, sheid, week);
    }
    return folder.isEmpty() ? QString() : folder + u'\\' + Name;
}

void TxpHomeWorkGradesForm::GetFile(QListWidget *List)
{
    QListWidgetItem *item = List->currentItem();
    if (!item)
        return;
    // The path takes the name exactly as listed, while the local name below is the cleaned form.
    const QString path = FilePathOf(List, item->data(Qt::UserRole).toInt(), item->text());
    if (path.isEmpty())
        return;
    // A name the uploader made of dots only names no file here either.
    const QString name = localFileName(item->text());
    if (name.isEmpty())
        return;
    // The cleaned name is a mere suggestion; the user may choose another, and cancelling gives an
    // empty target that ends the method.
    SaveDialog1->selectFile(name);
    const QString target = xp::runFileDialog(*SaveDialog1);
    if (target.isEmpty())
        return;
    dm().DownloadFile(path, target, &TxpFindIndicatorForm::IndicatorProgress);
}

void TxpHomeWorkGradesForm::ViewFile(QListWidget *List)
{
    QListWidgetItem *item = List->currentItem();
    if (!item)
        return;
    const QString path = FilePathOf(List, item->data(Qt::UserRole).toInt(), item->text());
    if (path.isEmpty())
        return;
    // Tested before the download, so a file that no application can open is not fetched at all.
    if (!xp::hasAssociation(QFileInfo(item->text()).suffix())) {
        program_messages::Warning(QStringLiteral("Файлу \"") + path
                    + QStringLiteral("\" не сопоставлено ни одно приложение. Открытие невозможно."));
        return;
    }
    // The listed name is the uploader's: written only as a plain name inside
    // the temporary folder, in a folder of this view's own.
    const QString local = NewViewFilePath(localFileName(item->text()));
    // The document is opened only after a download that reports success; an empty local path skips
    // the download.
    if (local.isEmpty() || !dm().DownloadFile(path, local, &TxpFindIndicatorForm::IndicatorProgress))
        return;
    xp::openDocument(local);
}

void TxpHomeWorkGradesForm::SaveGrade(QObject *Sender)
{
    TcxTreeListNode *row = nullptr;
    TcxTreeListBand *band = nullptr;
    if (!focusedHomework(row, band))
        return;
    QString text;
    // The live editor is asked first, since this runs while the user is still typing. The stored
    // cell value serves when the sender is not a cell editor.
    if (IcxTreeColumnInterface *editor = cellEditorOf(qobject_cast<QWidget *>(Sender))) {
        QVariant v;
        editor->GetValue(v);
        text = v.isNull() ? QString() : v.toString();
    } else if (TcxTreeListColumn *grade = BandColumnByTag(band, kGradeTag)) {
        text = row->getValue(grade->ItemIndex()).toString();
    }
    // Read from the focused row and band rather than from m_mid and its companions, which describe
    // the cell whose details were last shown.
    const qint64 mid = row->getValue(HWMidColumn->ItemIndex()).toLongLong();
    const qint64 sheid = band->getColumn(1)->Tag();
    const qint64 week = band->getColumn(2)->Tag();
    // If several grades match, the one with the highest id is used and the others stay untouched.
    // The grade type here must equal the one in the INSERT below, or a saved grade would not be
    // found again and every change would add a row.
    const qint64 id = sqlKey(xp::format(
        QStringLiteral("select max(id_sh_grade) as idg from qdm_sh_grades  where student_mid = %d and  SHEID = %d "
                       "and  week_id = %d and grade_type = 32;"), {mid, sheid, week}));
    // Four cases: typing "4" with no record inserts one; "5" with record 17 updates it; emptying
    // the cell deletes record 17; an empty cell without a record leaves sql empty and nothing
    // runs.
    QString sql;
    if (id <= 0 && !text.isEmpty())
        sql = xp::format(QStringLiteral("INSERT INTO qdm_sh_grades(student_mid,sheid,week_id,grade_type,grade_date,"
                                        "teacher_mid,grade) VALUES (%d,%d,%d,32,%s,%d,%s);"), {mid, sheid, week, SqlDateLiteral(m_today), userMid(), SqlStringLiteral(text)});
    else if (id > 0 && !text.isEmpty())
        sql = xp::format(QStringLiteral("UPDATE  qdm_sh_grades SET  grade_date = %s,  teacher_mid = %d,  grade = %s  "
                                        "WHERE id_sh_grade = %d;"), {SqlDateLiteral(m_today), userMid(), SqlStringLiteral(text), id});
    else if (id > 0)
        sql = xp::format(QStringLiteral("DELETE FROM  qdm_sh_grades WHERE id_sh_grade = %d;"), {id});
    if (!sql.isEmpty())
        dm().ExecuteSQL(sql);
}

void TxpHomeWorkGradesForm::SaveDone(QObject *Sender)
{
    TcxTreeListNode *row = nullptr;
    TcxTreeListBand *band = nullptr;
    if (!focusedHomework(row, band))
        return;
    QDate date;
    IcxTreeColumnInterface *editor = cellEditorOf(qobject_cast<QWidget *>(Sender));
    // The editor's value is used when the sender really is the date editor; otherwise the date
    // comes from the stored cell.
    if (editor && qobject_cast<TcxRxDateEdit *>(Sender)) {
        QVariant v;
        editor->GetValue(v);
        date = dateOf(v);
    } else if (TcxTreeListColumn *done = BandColumnByTag(band, kDoneTag)) {
        date = dateOf(row->getValue(done->ItemIndex()));
    }
    // Clearing the date writes NULL and keeps the record, unlike SaveGrade, which deletes its row.
    // The value is put into the statement as finished SQL text, so NULL must stay unquoted.
    const QString value = date.isValid() ? SqlDateLiteral(date) : QStringLiteral("NULL");
    const qint64 hwid = band->getColumn(0)->Tag();
    const qint64 mid = row->getValue(HWMidColumn->ItemIndex()).toLongLong();
    const qint64 id = sqlKey(
        xp::format(QStringLiteral("SELECT max(id) FROM qdm_homework_result WHERE hwid = %d AND mid= %d "), {hwid, mid}));
    // The record found is the one with the highest id for this homework and learner. When there is
    // none, a row is inserted even if the date is empty.
    if (id <= 0)
        dm().ExecuteSQL(xp::format(QStringLiteral("INSERT INTO qdm_homework_result (hwid,mid,done) VALUES (%d,%d,%s) "), {hwid, mid, value}));
    else
        dm().ExecuteSQL(
            xp::format(QStringLiteral("UPDATE qdm_homework_result SET done = %s WHERE id = %d "), {value, id}));
}

void registerHomeWorkGradesForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    // Each request creates a new form that belongs to the requesting owner; the data is loaded
    // later, in FormShow.
    entry.Create = [](const xp::TFormRequest &Request) -> QWidget * {
        return new TxpHomeWorkGradesForm(Request.Owner);
    };
    Registry.RegisterForm(QStringLiteral("TxpHomeWorkGradesForm"), entry);
}
