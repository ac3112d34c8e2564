/*
 * Edits one lesson occurrence, identified by Sheid and WeekId, in a tabbed dialog over either the
 * plan table or the fact table. FormShow loads the header and then the record through LoadLesson,
 * which fills the m_ members; ShowLessonData copies them into the widgets. Picking a lesson of the
 * thematic plan takes the same road with the plan's values. SaveLesson goes the other way, reading
 * mostly the widgets and writing homework, record, parts and schedule in one transaction. The
 * members m_topicId and m_planLessonId are shared by loading, picking and saving, while
 * m_planLessonTaken tells the dialog's own topic changes from the user's.
 */
#include "xpqdmTemaPlannerEditFormUnit.h"

#include "ETestExchange.h"
#include "Format.h"
#include "JournalFolders.h"
#include "LessonPartsPlan.h"
#include "ModuleContract.h"
#include "SqlText.h"
#include "TableEventsCatalogue.h"
#include "cxComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "qdmDBClient.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpComponent.h"
#include "xpDataModuleUnit.h"
#include "xpFilesFrameUnit.h"
#include "xpLookupFormUnit.h"
#include "ProgramMessages.h"
#include "xpUtilUnit.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {


const QString TemaNoTopicText = QStringLiteral("Тема учебного занятия не задана");
const QString TemaControlGradesText = QStringLiteral("Присутствуют оценки за РК");

// A missing column and a null both read as an empty text, so the same readers serve queries with
// different column lists. A misspelt column name therefore raises no error here; it just shows as
// an empty field.
QString temaText(TqdmQuery &q, const char16_t *name)
{
    TField *f = q.FindField(QString::fromUtf16(name));
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Converts through text because some columns arrive as text, such as tema_num, which LoadLesson
// casts in its SQL. Null, a missing column and anything that is not a whole number give 0: "12"
// reads as 12, "12.5" as 0. Callers take 0 as "none".
int temaNumber(TqdmQuery &q, const char16_t *name)
{
    TField *f = q.FindField(QString::fromUtf16(name));
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsString().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Accepts boolean and numeric columns alike, since both go through their text. Empty, "0", "false"
// and "f" in either case are false, and whatever else is true, so "t", "1" and "2" all count as
// set.
bool temaFlag(TqdmQuery &q, const char16_t *name)
{
    TField *f = q.FindField(QString::fromUtf16(name));
    if (!f || f->IsNull())
        return false;
    const QString t = f->AsString().trimmed().toLower();
    return !(t.isEmpty() || t == u"0" || t == u"false" || t == u"f");
}

// The number of an edit, 0 when its text is not an integer.
int temaEditNumber(const QLineEdit *edit)
{
    // A text such as "1 2", which the key filter of the lesson number lets through, fails the
    // conversion and gives 0, as an empty field does.
    bool ok = false;
    const int v = edit->text().toInt(&ok);
    return ok ? v : 0;
}

// The result is statement text for a %s placeholder, not a value: 0 becomes the word NULL and 7
// becomes 7. Key columns filled this way hold null for "none", which the COALESCE chains in
// LoadLesson need in order to fall back to the plan.
QString temaNullWhenZero(int value)
{
    return value == 0 ? QStringLiteral("NULL") : QString::number(value);
}

// Memos give their text to the statement literals.
QString temaMemoText(const TcxMemo *memo)
{
    return memo->toPlainText();
}

} // namespace

// The texts a lesson record and a topic detail have under the same names.
void TxpqdmTemaPlannerEditForm::ReadTopicTexts(TqdmQuery &q)
{
    // LoadLesson names the record's goal column "content" in its select so that this reader fits
    // both queries. A text added here needs the same name in that select and in
    // course_tema_detail, or it reads as empty from one of them.
    m_tema = temaText(q, u"tema");
    m_content = temaText(q, u"content");
    m_questions = temaText(q, u"questions");
    m_methodical = temaText(q, u"methodical");
    m_books = temaText(q, u"books");
    m_additionalBooks = temaText(q, u"additional_books");
    m_officialBooks = temaText(q, u"official_books");
    m_equipment = temaText(q, u"equipment");
    m_testEquipment = temaText(q, u"test_equipment");
    m_homework = temaText(q, u"homework");
}

// The base is built with its deferred tag because FormCreate clears labels and sets up file frames
// that exist only after buildUi. FinishCreate therefore has to stay the last step.
TxpqdmTemaPlannerEditForm::TxpqdmTemaPlannerEditForm(QObject *Owner, bool PlanMode)
    : TxpForm(Owner, TDeferredCreate{})
{
    m_planMode = PlanMode;
    // The table and key names go into the SQL as plain identifiers, so they are taken from this
    // fixed pair and not from input. The same flag later decides how the parts are stored and
    // whether SaveLesson carries the record over to the schedule.
    if (PlanMode) {
        m_table = QStringLiteral("qdm_schedule_modules");
        m_keyField = QStringLiteral("sh_mod_id");
    } else {
        m_table = QStringLiteral("qdm_sh_module_fact");
        m_keyField = QStringLiteral("sh_mod_fact_id");
    }
    buildUi();
    FinishCreate();
}

TxpqdmTemaPlannerEditForm *TxpqdmTemaPlannerEditForm::CreatePlanOrFact(QObject *Owner, bool PlanMode)
{
    return new TxpqdmTemaPlannerEditForm(Owner, PlanMode);
}

TxpqdmTemaPlannerEditForm::~TxpqdmTemaPlannerEditForm() = default;

// Asks about the tab and not the page widget: a page lying behind another one still counts as
// shown, and only a tab switched off by setTabVisible does not. A widget that is no page of the
// control has index -1 and gives false.
bool TxpqdmTemaPlannerEditForm::pageShown(QWidget *Page) const
{
    return cxpagePlanAndHomeWork->isTabVisible(cxpagePlanAndHomeWork->indexOf(Page));
}

// Hiding the page also changes the save: SaveHomeWork leaves the stored homework alone when the
// memo is empty and this page is hidden.
void TxpqdmTemaPlannerEditForm::HideHomeworkPage()
{
    cxpagePlanAndHomeWork->setTabVisible(cxpagePlanAndHomeWork->indexOf(cxHomeWorkTabSheet), false);
    cxpagePlanAndHomeWork->setCurrentIndex(0);
}

// Creates the widgets page by page and connects the signals at the very end. The handlers touch
// widgets of several pages, so a connection made earlier could run one of them while some pointers
// are not yet set.
void TxpqdmTemaPlannerEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpqdmTemaPlannerEditForm"));
    setWindowTitle(QStringLiteral("Тема занятия"));
    // Hands the widget back after naming it, with its concrete type kept by the auto parameter, so
    // that creation, naming and assignment fit in one expression.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto *root = new QVBoxLayout(ClientArea());
    cxpagePlanAndHomeWork = named(new TcxPageControl(ClientArea()), "cxpagePlanAndHomeWork");
    root->addWidget(cxpagePlanAndHomeWork, 1);

    // --- "Общее"
    cxPlannerTabSheet = named(new TcxTabSheet, "cxPlannerTabSheet");
    auto *general = new QVBoxLayout(cxPlannerTabSheet);
    auto *header = new QGridLayout;
    lDate = named(new QLabel(cxPlannerTabSheet), "lDate");
    lPeriod = named(new QLabel(cxPlannerTabSheet), "lPeriod");
    lRoom = named(new QLabel(cxPlannerTabSheet), "lRoom");
    lGroup = named(new QLabel(cxPlannerTabSheet), "lGroup");
    lTeacher = named(new QLabel(cxPlannerTabSheet), "lTeacher");
    lCathedra = named(new QLabel(cxPlannerTabSheet), "lCathedra");
    PredmetLabel = named(new QLabel(cxPlannerTabSheet), "PredmetLabel");
    header->addWidget(lDate, 0, 0);
    header->addWidget(lPeriod, 0, 1);
    header->addWidget(lGroup, 0, 2);
    header->addWidget(lRoom, 1, 0);
    header->addWidget(lTeacher, 1, 1);
    header->addWidget(lCathedra, 1, 2);
    header->addWidget(PredmetLabel, 2, 0, 1, 3);
    general->addLayout(header);

    auto *fields = new QFormLayout;
    EventTypeEdit = named(new TcxComboBox(cxPlannerTabSheet), "EventTypeEdit");
    fields->addRow(QStringLiteral("Вид занятия"), EventTypeEdit);
    auto *flags = new QHBoxLayout;
    IsControlEdit = named(new TcxCheckBox(cxPlannerTabSheet), "IsControlEdit");
    IsControlEdit->setText(QStringLiteral("Рубежный контроль"));
    cbSecret = named(new TcxCheckBox(cxPlannerTabSheet), "cbSecret");
    cbSecret->setText(QStringLiteral("Гриф секретности занятия"));
    IsOpenEdit = named(new TcxCheckBox(cxPlannerTabSheet), "IsOpenEdit");
    IsOpenEdit->setText(QStringLiteral("Открытое занятие"));
    IsDiagnosticEdit = named(new TcxCheckBox(cxPlannerTabSheet), "IsDiagnosticEdit");
    IsDiagnosticEdit->setText(QStringLiteral("Диагност. работа"));
    // The box stays hidden but still takes part in loading and saving: LoadLesson sets it from
    // isdiagnostic and BuildModuleStatement writes it back, so a stored flag survives an edit.
    IsDiagnosticEdit->setVisible(false);
    flags->addWidget(IsControlEdit);
    flags->addWidget(cbSecret);
    flags->addWidget(IsOpenEdit);
    flags->addWidget(IsDiagnosticEdit);
    fields->addRow(flags);
    cxedtWorkCount = named(new TcxTextEdit(cxPlannerTabSheet), "cxedtWorkCount");
    fields->addRow(QStringLiteral("Количество работ"), cxedtWorkCount);
    EdtLessonNum = named(new TcxTextEdit(cxPlannerTabSheet), "EdtLessonNum");
    EdtLessonNum->setMaxLength(4);
    fields->addRow(QStringLiteral("№ занятия (сквозной)"), EdtLessonNum);
    cxTemaNum = named(new TcxTextEdit(cxPlannerTabSheet), "cxTemaNum");
    cxTemaNum->setMaxLength(2);
    fields->addRow(QStringLiteral("Номер занятия (по теме)"), cxTemaNum);
    auto *topics = new QHBoxLayout;
    cbOrganizations = named(new TcxComboBox(cxPlannerTabSheet), "cbOrganizations");
    cbOrganizations->setStyle(TComboBoxStyle::csDropDownList);
    cbAllThemes = named(new TcxCheckBox(cxPlannerTabSheet), "cbAllThemes");
    cbAllThemes->setText(QStringLiteral("показать все"));
    AddThemeButton = named(new QPushButton(QStringLiteral("+"), cxPlannerTabSheet), "AddThemeButton");
    AddThemeButton->setEnabled(false);
    ThemeSelect = named(new QPushButton(QStringLiteral("Выбрать тематический план"), cxPlannerTabSheet), "ThemeSelect");
    topics->addWidget(cbOrganizations, 1);
    topics->addWidget(cbAllThemes);
    topics->addWidget(AddThemeButton);
    topics->addWidget(ThemeSelect);
    fields->addRow(QStringLiteral("Номер и наименование раздела и темы"), topics);
    planTema = named(new TcxTextEdit(cxPlannerTabSheet), "planTema");
    planTema->setMaxLength(250);
    fields->addRow(QStringLiteral("Тема занятия"), planTema);
    edtContent = named(new TcxMemo(cxPlannerTabSheet), "edtContent");
    fields->addRow(QStringLiteral("Цели проведения"), edtContent);
    edtQuestions = named(new TcxMemo(cxPlannerTabSheet), "edtQuestions");
    fields->addRow(QStringLiteral("Учебные вопросы"), edtQuestions);
    edtMethodical = named(new TcxMemo(cxPlannerTabSheet), "edtMethodical");
    fields->addRow(QStringLiteral("Воспитательные цели"), edtMethodical);
    general->addLayout(fields, 1);
    cxpagePlanAndHomeWork->addTab(cxPlannerTabSheet, QStringLiteral("Общее"));

    // --- "Плановая таблица"
    PlanPage = named(new TcxTabSheet, "PlanPage");
    auto *planLayout = new QVBoxLayout(PlanPage);
    Parts = named(new TLessonPartsPlan(PlanPage), "Parts");
    planLayout->addWidget(Parts);
    cxpagePlanAndHomeWork->addTab(PlanPage, QStringLiteral("Плановая таблица"));

    // --- homework
    cxHomeWorkTabSheet = named(new TcxTabSheet, "cxHomeWorkTabSheet");
    auto *hwLayout = new QVBoxLayout(cxHomeWorkTabSheet);
    HomeWorkMemo = named(new TcxMemo(cxHomeWorkTabSheet), "HomeWorkMemo");
    HWFiles = named(new TxpFilesFrame(cxHomeWorkTabSheet), "HWFiles");
    hwLayout->addWidget(HomeWorkMemo, 1);
    hwLayout->addWidget(HWFiles, 1);
    cxpagePlanAndHomeWork->addTab(cxHomeWorkTabSheet, QStringLiteral("Задание на самостоятельную работу"));

    // --- literature
    BooksPage = named(new TcxTabSheet, "BooksPage");
    auto *books = new QFormLayout(BooksPage);
    edtBooks = named(new TcxMemo(BooksPage), "edtBooks");
    edtAdditionalBooks = named(new TcxMemo(BooksPage), "edtAdditionalBooks");
    edtOfficialBooks = named(new TcxMemo(BooksPage), "edtOfficialBooks");
    books->addRow(QStringLiteral("Основная"), edtBooks);
    books->addRow(QStringLiteral("Дополнительная"), edtAdditionalBooks);
    books->addRow(QStringLiteral("Официальные издания"), edtOfficialBooks);
    cxpagePlanAndHomeWork->addTab(BooksPage, QStringLiteral("Список литературы"));

    // --- means
    ResoursePage = named(new TcxTabSheet, "ResoursePage");
    auto *means = new QFormLayout(ResoursePage);
    edtEquipment = named(new TcxMemo(ResoursePage), "edtEquipment");
    edtTestEquipment = named(new TcxMemo(ResoursePage), "edtTestEquipment");
    means->addRow(QStringLiteral("Средства"), edtEquipment);
    means->addRow(QStringLiteral("Фонд оценочных средств"), edtTestEquipment);
    cxpagePlanAndHomeWork->addTab(ResoursePage, QStringLiteral("Средства проведения занятия"));

    // --- files
    cxFilesTabSheet = named(new TcxTabSheet, "cxFilesTabSheet");
    auto *filesLayout = new QVBoxLayout(cxFilesTabSheet);
    filesLayout->addWidget(new QLabel(QStringLiteral("Файлы для преподавателей"), cxFilesTabSheet));
    FilesT = named(new TxpFilesFrame(cxFilesTabSheet), "FilesT");
    filesLayout->addWidget(FilesT, 1);
    Panel11 = named(new QWidget(cxFilesTabSheet), "Panel11");
    auto *panel = new QVBoxLayout(Panel11);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Файлы для обучающихся"), Panel11));
    filesLayout->addWidget(Panel11);
    FilesS = named(new TxpFilesFrame(cxFilesTabSheet), "FilesS");
    filesLayout->addWidget(FilesS, 1);
    // The filter is installed after FilesT and Panel11 exist, because the resize handler it leads
    // to uses both of them.
    cxFilesTabSheet->installEventFilter(this);
    cxpagePlanAndHomeWork->addTab(cxFilesTabSheet, QStringLiteral("Файлы"));

    // --- e-tests
    eTestPage = named(new TcxTabSheet, "eTestPage");
    auto *etLayout = new QVBoxLayout(eTestPage);
    ETest = named(new TETestExchange(eTestPage), "ETest");
    etLayout->addWidget(ETest);
    cxpagePlanAndHomeWork->addTab(eTestPage, QStringLiteral("Электронное тестирование"));
    // Points into the ETest widget and owns nothing, so it is valid for as long as ETest lives.
    Students = &ETest->Students;

    // --- buttons
    auto *buttons = new QHBoxLayout;
    DeleteButton = named(new QPushButton(QStringLiteral("Очистить вид и тему занятия"), ClientArea()), "DeleteButton");
    DeleteButton->setToolTip(QStringLiteral("Удалить Тип и тему занятия"));
    OkButton = named(new QPushButton(QStringLiteral("Сохранить"), ClientArea()), "OkButton");
    CancelButton = named(new QPushButton(QStringLiteral("Отмена"), ClientArea()), "CancelButton");
    CancelButton->setProperty("cancel", true);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);

    EdtLessonNum->installEventFilter(this);
    cxTemaNum->installEventFilter(this);
    cxedtWorkCount->installEventFilter(this);

    // Builds a slot that runs a member function inside Guard under the given label. The slot keeps
    // the label as a bare pointer, so it has to be a string literal or something else that
    // outlives the connection.
    auto guarded = [this](const char *label, void (TxpqdmTemaPlannerEditForm::*handler)()) {
        return [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); };
    };
    connect(OkButton, &QPushButton::clicked, this, guarded("OkButtonClick", &TxpqdmTemaPlannerEditForm::OkButtonClick));
    connect(CancelButton, &QPushButton::clicked, this,
            guarded("CancelButtonClick", &TxpqdmTemaPlannerEditForm::CancelButtonClick));
    connect(DeleteButton, &QPushButton::clicked, this,
            guarded("DeleteButtonClick", &TxpqdmTemaPlannerEditForm::DeleteButtonClick));
    connect(ThemeSelect, &QPushButton::clicked, this,
            guarded("ThemeSelectClick", &TxpqdmTemaPlannerEditForm::ThemeSelectClick));
    connect(AddThemeButton, &QPushButton::clicked, this,
            guarded("AddThemeButtonClick", &TxpqdmTemaPlannerEditForm::AddThemeButtonClick));
    connect(cbAllThemes, &QCheckBox::clicked, this,
            guarded("cbAllThemesClick", &TxpqdmTemaPlannerEditForm::cbAllThemesClick));
    // Connected after the pages were added, since adding the first page already changes the
    // current index. FormShow calls the handler itself to set the first state of the button.
    connect(cxpagePlanAndHomeWork, &QTabWidget::currentChanged, this,
            guarded("cxpagePlanAndHomeWorkChange", &TxpqdmTemaPlannerEditForm::cxpagePlanAndHomeWorkChange));
    cbOrganizations->Properties()->setOnEditValueChanged([this](QObject *) {
        Guard(QStringLiteral("cbOrganizationscxComboBoxPropertiesEditValueChanged"),
              [this] { cbOrganizationscxComboBoxPropertiesEditValueChanged(); });
    });
}

// Serves two unrelated jobs: the resize of the files page, which is then passed on as usual, and
// the typing in three number fields, where returning true swallows the key before the field sees
// it.
bool TxpqdmTemaPlannerEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize && Watched == cxFilesTabSheet) {
        cxFilesTabSheetResize();
    } else if (Event->type() == QEvent::KeyPress
               && (Watched == EdtLessonNum || Watched == cxTemaNum || Watched == cxedtWorkCount)) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const QString typed = key->text();
        // Keys without a character, such as the arrows, have an empty text and go through
        // unfiltered. The filters see typed characters, not pasted text, so SaveLesson and
        // temaEditNumber still have to deal with contents that are no number.
        if (typed.size() == 1) {
            const QChar kept = Watched == cxedtWorkCount ? cxedtWorkCountKeyPress(typed.at(0))
                                                         : EdtLessonNumKeyPress(typed.at(0));
            if (kept.isNull())
                return true;
        }
    }
    return TxpForm::eventFilter(Watched, Event);
}

// A null QChar means "refuse this key". Codes below 32 must pass, because Backspace and the
// control combinations arrive as such characters; without them the field could not be corrected.
QChar TxpqdmTemaPlannerEditForm::EdtLessonNumKeyPress(QChar Key) const
{
    if (Key.unicode() < 32 || Key == u' ' || Key.isDigit())
        return Key;
    return QChar();
}

QChar TxpqdmTemaPlannerEditForm::cxedtWorkCountKeyPress(QChar Key) const
{
    if (Key == u'0')
        return QChar();
    return IntegerKeyFilter(Key, cxedtWorkCount->text());
}

// Gives the upper frame half the page less the caption between the frames, so the lower frame
// takes the rest through its stretch. With a page 600 high and a caption of 20 the upper frame
// gets 280. On a very low page the difference is negative, and qMax holds it at 0.
void TxpqdmTemaPlannerEditForm::cxFilesTabSheetResize()
{
    FilesT->setFixedHeight(qMax(0, cxFilesTabSheet->height() / 2 - Panel11->height()));
}

// Clearing acts on the kind and topic shown on the first page, so the button is offered there and
// hidden on the other pages.
void TxpqdmTemaPlannerEditForm::cxpagePlanAndHomeWorkChange()
{
    DeleteButton->setVisible(cxpagePlanAndHomeWork->currentWidget() == cxPlannerTabSheet);
}

void TxpqdmTemaPlannerEditForm::FormCreate()
{
    for (QLabel *l : {lDate, lPeriod, lRoom, lGroup, lTeacher, lCathedra, PredmetLabel})
        l->clear();
    TxpForm::FormCreate();
    Editable = true;
    // Set until FormShow ends, so that a topic change raised while the dialog is being filled is
    // not taken for a choice of the user.
    m_planLessonTaken = true;
    for (TxpFilesFrame *f : {FilesT, FilesS, HWFiles}) {
        f->SetConnection(dataModule().qdmConnection());
        f->SetOptions(12);
    }
}

// Fills the labels with one query; when it finds no row they keep the empty text given by
// FormCreate. The periods are gathered from the lesson's own period, its extra_periods and the
// lessons listed in LessonSheids. Rooms and teachers are unnested WITH ORDINALITY to keep the
// order of the stored arrays: teacher_mid {8,3} lists 8 before 3.
void TxpqdmTemaPlannerEditForm::loadHeader()
{
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT to_char(w.lesson_date, 'DD.MM.YYYY') AS lesson_date, "
            "(SELECT string_agg(p.name, ', ' ORDER BY p.starttime, p.lid) FROM periods p WHERE p.lid = s.period "
            "OR p.lid = ANY(s.extra_periods) OR p.lid IN (SELECT s2.period FROM qdm_schedule s2 WHERE s2.sheid IN (%s))) "
            "AS periods, gh.name AS gh_name, "
            "(SELECT string_agg(COALESCE(NULLIF(r.short_name, ''), r.name), ', ' ORDER BY x.n) "
            "FROM unnest(s.rid) WITH ORDINALITY x(rid, n) JOIN rooms r ON r.rid = x.rid) AS rooms, "
            "(SELECT string_agg(xp_f_get_mid_fio(x.mid, 1), ', ' ORDER BY x.n) "
            "FROM unnest(s.teacher_mid) WITH ORDINALITY x(mid, n)) AS teachers, "
            "COALESCE(NULLIF(c.\"ShortName\", ''), c.cathedra) AS cathedra "
            "FROM vw_schedule w JOIN qdm_schedule s ON s.sheid = w.sheid "
            "JOIN group_history gh ON gh.gid = w.gid AND gh.school_year = w.school_year "
            "LEFT JOIN cathedras c ON c.idcathedra = s.idcathedra "
            "WHERE w.sheid = %d AND w.week_id = %d"),
        {xp::SafeKeyList(LessonSheids), Sheid, WeekId});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    if (!q || q->Eof())
        return;
    lDate->setText(temaText(*q, u"lesson_date"));
    lPeriod->setText(temaText(*q, u"periods"));
    lGroup->setText(temaText(*q, u"gh_name"));
    lRoom->setText(temaText(*q, u"rooms"));
    lTeacher->setText(temaText(*q, u"teachers"));
    lCathedra->setText(temaText(*q, u"cathedra"));
}

void TxpqdmTemaPlannerEditForm::FormShow()
{
    loadHeader();
    // Can only narrow the right to edit: once the opener has set Editable to false, a favourable
    // date does not bring it back.
    Editable = Editable && LessonDateAfterPeriodEnd(WeekId, Sheid, QStringLiteral("U"));
    TxpForm::FormShow();
    QVariant kind;
    // The kind comes from the record if it has one other than 0, otherwise from the schedule row.
    // With event_type 0 and pair_type_id 3 the result is 3. The inner join to eventtools drops a
    // key without a catalogue row, which leaves the default 0.
    dataModule().GetValueFromSQLDef(
        kind,
        xp::format(QStringLiteral("SELECT e.typeid FROM qdm_schedule s LEFT JOIN %s m ON m.sheid = s.sheid AND "
                                  "m.week_id = %d JOIN eventtools e ON e.typeid = COALESCE(NULLIF(m.event_type, 0), "
                                  "s.pair_type_id) WHERE s.sheid = %d"),
                   {m_table, WeekId, Sheid}),
        0);
    m_kind = VarToIntDef(kind, 0);
    FillEventTypes(0, m_kind);
    LoadLesson();
    ETest->Sheid = Sheid;
    ETest->WeekId = WeekId;
    ETest->eTestGridLoaded();
    ETest->LoadETestGrid(Sheid, WeekId);
    cxpagePlanAndHomeWork->setCurrentWidget(cxPlannerTabSheet);
    // Called directly because setCurrentWidget emits no signal when the first page is already
    // current, and the button would then keep whatever state it had.
    cxpagePlanAndHomeWorkChange();
    // ShowLessonData raised this flag before selecting the topic. If that selection caused no
    // change event, the flag would still be up and would swallow the user's first real choice of a
    // topic.
    m_planLessonTaken = false;
}

// Decides in order: a read-only owner form, then Editable, and only then the query, which makes a
// lesson on a date listed in holidays read-only. The outcome goes to ReadOnly first, because
// addFolders reads it each time it fills a file frame.
void TxpqdmTemaPlannerEditForm::SetAccess()
{
    // The section rights are not consulted: the lesson decides.
    bool readOnly = false;
    if (OwnerForm() && OwnerForm()->ReadOnly) {
        readOnly = true;
    } else if (!Editable) {
        readOnly = true;
    } else {
        QVariant count;
        dataModule().GetValueFromSQLDef(count,
                                        QStringList{QStringLiteral("SELECT COUNT(*) Count"),
                                                    QStringLiteral("FROM qdm_schedule s"),
                                                    QStringLiteral("INNER JOIN vw_schedule w ON w.sheid = s.sheid"),
                                                    QStringLiteral("INNER JOIN holidays h ON h.date = w.lesson_date"),
                                                    QStringLiteral("WHERE s.SHEID = ") + QString::number(Sheid)
                                                        + QStringLiteral(" AND w.week_id = ")
                                                        + QString::number(WeekId)}
                                            .join(u'\n'),
                                        0);
        readOnly = VarToIntDef(count, 0) > 0;
    }
    ReadOnly = readOnly;
    for (QWidget *w : std::initializer_list<QWidget *>{OkButton, DeleteButton, cxedtWorkCount, IsOpenEdit,
                                                       IsDiagnosticEdit, HomeWorkMemo, EdtLessonNum, cbSecret,
                                                       ETest->ETestAskButton, ETest->ETestLoadButton,
                                                       Parts->btnAddPart, Parts->btnDeletePart, ThemeSelect})
        w->setEnabled(!readOnly);
    // While control grades exist the control mark must stay: LoadLesson and ShowLessonData keep
    // the box checked, this line keeps it locked, DeleteButtonClick refuses to clear the lesson
    // and ThemeSelectClick refuses a plan lesson without the mark. A new way to change the mark
    // needs the same test.
    IsControlEdit->setEnabled(!readOnly && !HasControlGrades);
    if (HasControlGrades)
        IsControlEdit->setToolTip(QStringLiteral("Проставлены оценки за РК"));
    for (QPlainTextEdit *m : std::initializer_list<QPlainTextEdit *>{
             edtEquipment, edtTestEquipment, edtBooks, edtAdditionalBooks, edtOfficialBooks, HomeWorkMemo,
             Parts->pContent, Parts->pQuestion, edtQuestions, edtContent, edtMethodical})
        m->setReadOnly(readOnly);
    ETest->SetReadOnly(readOnly);
    for (TxpFilesFrame *f : {FilesT, HWFiles}) {
        f->SetReadOnly(readOnly);
        f->SetEditable(true);
    }
}

// Loads the occurrence into the members, then the widgets, the files and the parts, in that order.
// The parts come last because ShowLessonData empties their tree.
void TxpqdmTemaPlannerEditForm::LoadLesson()
{
    QVariant count;
    dataModule().GetValueFromSQLDef(
        count, xp::format(QStringLiteral("SELECT COUNT(*) FROM vw_schedule WHERE sheid = %d"), {Sheid}), 0);
    // True when the schedule row occurs exactly once. The save and the clearing then also update
    // qdm_schedule directly; a row with, say, 12 occurrences is left alone by those steps, since
    // the other weeks use it too.
    m_single = VarToIntDef(count, 0) == 1;

    // Each value is looked for in the record first, then in the plan lesson and for some columns
    // in the schedule row. For keys where 0 means none, NULLIF turns 0 into null so the search
    // goes on: event_type 0 with eventtool 5 gives 5. Texts have no such step, so one saved as
    // empty stays empty and does not return to the plan's text.
    const QString sql = xp::format(
        QStringLiteral(
            "SELECT m.%1:s AS rec_id, d.id AS course_tema_detail_id, d.id AS lesson_id, "
            "COALESCE(NULLIF(m.event_type, 0), NULLIF(d.eventtool, 0), s.pair_type_id) AS event_type, "
            "COALESCE(m.module_id, s.f_organizations) AS module_id, m.work_count, "
            "COALESCE(m.tema_num::text, d.tema_num::text, s.lesson_num::text) AS tema_num, "
            "COALESCE(m.tema, d.tema) AS tema, COALESCE(m.questions, d.questions) AS questions, "
            "COALESCE(m.methodical, d.methodical) AS methodical, COALESCE(m.books, d.books) AS books, "
            "COALESCE(m.additional_books, d.additional_books) AS additional_books, "
            "COALESCE(m.official_books, d.official_books) AS official_books, "
            "COALESCE(m.equipment, d.equipment) AS equipment, "
            "COALESCE(m.test_equipment, d.test_equipment) AS test_equipment, "
            "COALESCE(m.goal, d.content) AS content, m.iscontrol, m.issecret, m.isopen, m.isdiagnostic, "
            "COALESCE(m.lesson_number, d.num) AS lesson_number, COALESCE(h.work_hours, d.hw_hours) AS hw_hours, "
            "COALESCE(h.text, d.homework) AS homework, d.lesson_type, d.control "
            "FROM qdm_schedule s JOIN vw_schedule w ON w.sheid = s.sheid AND w.week_id = %3:d "
            "LEFT JOIN %0:s m ON m.sheid = s.sheid AND m.week_id = w.week_id "
            "LEFT JOIN LATERAL (SELECT hw.text, hw.work_hours FROM qdm_homework hw WHERE hw.sheid = s.sheid "
            "AND hw.week_id = w.week_id ORDER BY hw.hwid LIMIT 1) h ON true "
            "LEFT JOIN course_tema_detail d ON d.id = COALESCE(m.course_tema_detail, s.course_tema_detail_id) "
            "WHERE s.sheid = %2:d"),
        {m_table, m_keyField, Sheid, WeekId});
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(sql);
    if (!q || q->Eof()) {
        // Reached when the schedule has no such occurrence. An occurrence that merely has no
        // record yet still returns a row, with rec_id null and so read as 0. In both cases a
        // record key of 0 makes the next save an INSERT.
        m_recordKey = 0;
        m_kind = m_topicId = m_planLessonId = m_lessonNumber = m_temaNum = m_lessonType = 0;
        m_control = false;
        m_tema = m_content = m_questions = m_methodical = m_books = m_additionalBooks = m_officialBooks =
            m_equipment = m_testEquipment = m_homework = QString();
        cxedtWorkCount->setText(QStringLiteral("1"));
        IsControlEdit->setChecked(HasControlGrades);
        cbSecret->setChecked(false);
        IsOpenEdit->setChecked(false);
        IsDiagnosticEdit->setChecked(false);
    } else {
        m_recordKey = temaNumber(*q, u"rec_id");
        m_planLessonId = temaNumber(*q, u"course_tema_detail_id");
        m_kind = temaNumber(*q, u"event_type");
        m_topicId = temaNumber(*q, u"module_id");
        m_temaNum = temaNumber(*q, u"tema_num");
        m_lessonNumber = temaNumber(*q, u"lesson_number");
        m_lessonType = temaNumber(*q, u"lesson_type");
        m_control = temaFlag(*q, u"control");
        ReadTopicTexts(*q);
        // 0 is stored by writers that leave the column to its default; it
        // means none, as null does, and would be refused at the save.
        const int workCount = temaNumber(*q, u"work_count");
        cxedtWorkCount->setText(workCount == 0 ? QString() : QString::number(workCount));
        IsControlEdit->setChecked(temaFlag(*q, u"iscontrol") || HasControlGrades);
        cbSecret->setChecked(temaFlag(*q, u"issecret"));
        IsOpenEdit->setChecked(temaFlag(*q, u"isopen"));
        IsDiagnosticEdit->setChecked(temaFlag(*q, u"isdiagnostic"));
    }
    // The property repeats m_planLessonId on the widget, where LoadLessonFiles and SaveLesson look
    // for it, so it has to be set before either of them runs.
    EdtLessonNum->setProperty("Tag", m_planLessonId);
    ShowLessonData(m_planLessonId, false);
    LoadHomeworkFiles();
    LoadLessonFiles(false);
    // After the load a Tag of 1 means that the record had parts of its own; otherwise those of the
    // plan lesson are shown. The Tag is reset first because a 1 left by an earlier load would keep
    // the plan's parts from appearing.
    Parts->Tag = 0;
    Parts->LoadPartsFromRecord(m_recordKey, !m_planMode);
    if (Parts->Tag != 1)
        Parts->LoadPartsFromPlan(m_planLessonId);
}

// Copies the m_ members into the widgets, so the caller has to fill them first. FromPlan marks a
// lesson just picked from the plan: then the control mark and the parts come from the plan too.
// Without it LoadLesson has set the check boxes itself and loads the parts afterwards.
void TxpqdmTemaPlannerEditForm::ShowLessonData(int PlanLessonId, bool FromPlan)
{
    // Must precede FillTopics below: selecting the topic there can raise the change handler, which
    // would otherwise clear the texts shown a moment earlier.
    m_planLessonTaken = true;
    planTema->setText(m_tema);
    edtContent->setPlainText(m_content);
    edtQuestions->setPlainText(m_questions);
    edtMethodical->setPlainText(m_methodical);
    edtBooks->setPlainText(m_books);
    edtAdditionalBooks->setPlainText(m_additionalBooks);
    edtOfficialBooks->setPlainText(m_officialBooks);
    edtEquipment->setPlainText(m_equipment);
    edtTestEquipment->setPlainText(m_testEquipment);
    HomeWorkMemo->setPlainText(m_homework);
    EdtLessonNum->setText(QString::number(m_lessonNumber));
    cxTemaNum->setText(QString::number(m_temaNum));
    if (FromPlan)
        IsControlEdit->setChecked(m_control || HasControlGrades);
    FillEventTypes(m_lessonType, m_kind);
    FillTopics(m_topicId, cbAllThemes->isChecked());
    Parts->InitPartsTree();
    if (FromPlan) {
        Parts->LoadPartsFromPlan(PlanLessonId);
        LoadLessonFiles(false);
    }
}

// Refills the list of kinds and selects the given one; a Kind of 0 selects nothing here.
void TxpqdmTemaPlannerEditForm::FillEventTypes(int LessonType, int Kind)
{
    QString sql = QStringLiteral("SELECT TypeID, TypeName FROM eventtools WHERE  IsMain <> 0 ");
    // The list is narrowed by lesson type only while no kind is known. LessonType 2 with Kind 0
    // lists the kinds of type 2, whereas LessonType 2 with Kind 7 drops this filter, so that it
    // cannot remove kind 7 from the list before it is selected.
    if (LessonType >= 1 && Kind == 0)
        sql += QStringLiteral("AND lessontype=") + QString::number(LessonType);
    sql += QStringLiteral(" ORDER BY TypeName;");
    // Events are held back while the list is replaced and released on both ways out; a failed
    // query would otherwise leave the combo silent for the rest of the dialog's life.
    EventTypeEdit->SetEventsLocked(true, false);
    try {
        dataModule().FillComboFromSQL(EventTypeEdit, sql, false, false);
    } catch (...) {
        EventTypeEdit->SetEventsLocked(false, false);
        throw;
    }
    EventTypeEdit->SetEventsLocked(false, false);
    if (Kind > 0)
        SelectComboByKey(EventTypeEdit, Kind);
}

// Leads from the occurrence to its thematic plan with status 0, through the group's profession,
// curriculum and study year. It starts at FROM, so each caller puts its own select list in front
// and relies on the aliases, such as p, g, w, cc and tl. A subgroup with no profession or study
// year of its own takes that of its owner group. The inner joins mean that one absent link gives
// no rows at all.
QString TxpqdmTemaPlannerEditForm::planChainSql() const
{
    return xp::format(
        QStringLiteral(
            "FROM qdm_schedule s JOIN vw_schedule w ON w.sheid = s.sheid AND w.week_id = %d "
            "JOIN courses c ON c.cid = w.cid JOIN terms t ON t.trmid = w.trmid "
            "JOIN groupname g ON g.gid = w.gid LEFT JOIN groupname og ON og.gid = NULLIF(g.owner_gid, 0) "
            "JOIN group_history gh ON gh.gid = w.gid AND gh.school_year = w.school_year "
            "JOIN militaryprofession mp ON mp.mpid = COALESCE(NULLIF(g.f_militaryprofession, 0), og.f_militaryprofession) "
            "JOIN qualif_demands qd ON qd.mpid = mp.mpid JOIN curriculum cu ON cu.q_demand_id = qd.q_demand_id "
            "JOIN studyyears2curriculum sy ON sy.idcurriculum = cu.idcurriculum "
            "AND sy.syid = COALESCE(NULLIF(g.syid, 0), og.syid) "
            "JOIN curriculum_detail cd ON cd.idcurriculum = cu.idcurriculum AND cd.cid = w.cid "
            "JOIN curriculum_course cc ON cc.id_curr_detail = cd.id_curr_detail "
            "JOIN course_tema_plan p ON p.id_curriculum_course = cc.id_curriculum_course AND p.cid = w.cid "
            "AND p.status = 0 AND (COALESCE(g.course_tema_plan, 0) = 0 OR p.id = g.course_tema_plan) "
            "LEFT JOIN vw_gid_tlid_trmid gt ON gt.gid = w.owner_gid AND gt.trmid = w.trmid "
            "LEFT JOIN termslist tl ON tl.tlid = gt.tlid "
            "WHERE s.sheid = %d"),
        {WeekId, Sheid});
}

// Without All the topics come from the plan of this lesson: a join to curriculum_course_details is
// spliced into planChainSql by replacing its termslist line. That line has to match the text in
// planChainSql to the letter, because a replace that finds nothing changes nothing and the query
// would then name an unknown ccd. When the term cannot be determined, topics of all terms are
// listed. With All, the topics of the discipline that are not archived are listed instead.
void TxpqdmTemaPlannerEditForm::FillTopics(int Topic, bool All)
{
    QString where;
    if (All) {
        where = xp::format(QStringLiteral("(o.cid = (SELECT s.cid FROM qdm_schedule s WHERE s.sheid = %d) "
                                          "AND o.archive IS DISTINCT FROM 1)"),
                           {Sheid});
    } else {
        where = QStringLiteral("o.oid IN (SELECT ccd.oid ")
                + planChainSql().replace(
                    QStringLiteral("LEFT JOIN termslist tl ON tl.tlid = gt.tlid "),
                    QStringLiteral("LEFT JOIN termslist tl ON tl.tlid = gt.tlid "
                                   "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course = "
                                   "cc.id_curriculum_course AND (tl.tlid IS NULL OR ccd.tlid = tl.tlid) "))
                + QStringLiteral(")");
    }
    // The current topic is added by its key even if the filter leaves it out. A lesson with topic
    // 15 outside the plan thus still finds 15 in the list and can have it selected.
    const QString sql = xp::format(
        QStringLiteral("SELECT o.oid, TRIM(COALESCE(o.title_index, '') || ' ' || COALESCE(o.title, '')) AS title "
                       "FROM organizations o WHERE %s OR o.oid = %d ORDER BY 2"),
        {where, Topic});
    // The refill itself is no choice; the selection below notifies once.
    cbOrganizations->SetEventsLocked(true, false);
    try {
        dataModule().FillComboFromSQL(cbOrganizations, sql, false, false);
    } catch (...) {
        cbOrganizations->SetEventsLocked(false, false);
        throw;
    }
    cbOrganizations->SetEventsLocked(false, false);
    SelectComboByKey(cbOrganizations, Topic);
}

void TxpqdmTemaPlannerEditForm::cbAllThemesClick()
{
    AddThemeButton->setEnabled(cbAllThemes->isChecked());
    FillTopics(m_topicId, cbAllThemes->isChecked());
}

// Runs for the user's choices and for selections made by code. A raised m_planLessonTaken marks
// the latter: the handler lowers the flag and leaves the data alone, so the flag covers a single
// event.
void TxpqdmTemaPlannerEditForm::cbOrganizationscxComboBoxPropertiesEditValueChanged()
{
    if (m_planLessonTaken) {
        m_planLessonTaken = false;
        return;
    }
    m_topicId = int(GetSelectedKey(cbOrganizations, 0));
    // A newly chosen topic breaks the tie to the plan lesson, and the texts that belonged to it go
    // as well. The memos have to be cleared along with the members, because the save reads the
    // memos.
    m_planLessonId = 0;
    m_content = m_questions = m_methodical = m_books = m_additionalBooks = m_officialBooks = m_equipment =
        m_testEquipment = m_tema = m_homework = QString();
    for (TcxMemo *m : {edtContent, edtQuestions, edtMethodical, edtBooks, edtAdditionalBooks, edtOfficialBooks,
                       edtTestEquipment, edtEquipment})
        m->clear();
}

// Builds the INSERT or UPDATE of the record without running it. It depends on EventTypeId, which
// SaveLesson sets just before the call.
QString TxpqdmTemaPlannerEditForm::BuildModuleStatement() const
{
    if (m_table.isEmpty())
        throw Exception(QStringLiteral("sh_mod_Table is empty"));
    // A text that is no number would become 0 and be stored as null; SaveLesson rejects such a
    // text before it gets here.
    const int workCount = cxedtWorkCount->text().trimmed().isEmpty() ? 0 : cxedtWorkCount->text().trimmed().toInt();
    // One list serves both statements, so its order must match the SET list of the UPDATE as well
    // as the column list of the INSERT. Lesson number 0 is stored as null and at the next load
    // yields to the plan's number, while tema_num is stored as 0 and wins over the plan. Texts go
    // through SqlStringLiteral because they become part of the statement.
    const QVariantList values{EventTypeId,
                              m_topicId,
                              temaNullWhenZero(m_planLessonId),
                              temaNullWhenZero(workCount),
                              IsControlEdit->isChecked() ? 1 : 0,
                              BoolToSqlStr(cbSecret->isChecked()),
                              BoolToSqlStr(IsOpenEdit->isChecked()),
                              temaNullWhenZero(temaEditNumber(EdtLessonNum)),
                              temaEditNumber(cxTemaNum),
                              SqlStringLiteral(planTema->text()),
                              SqlStringLiteral(temaMemoText(edtContent)),
                              SqlStringLiteral(temaMemoText(edtBooks)),
                              SqlStringLiteral(temaMemoText(edtEquipment)),
                              SqlStringLiteral(temaMemoText(edtTestEquipment)),
                              SqlStringLiteral(temaMemoText(edtOfficialBooks)),
                              SqlStringLiteral(temaMemoText(edtAdditionalBooks)),
                              SqlStringLiteral(temaMemoText(edtQuestions)),
                              SqlStringLiteral(temaMemoText(edtMethodical)),
                              BoolToSqlStr(IsDiagnosticEdit->isChecked())};
    // Both branches end in RETURNING with the key column, so the caller gets the record key in the
    // same way whether the row is new or old.
    if (m_recordKey != 0) {
        QVariantList args{m_table};
        args << values << Sheid << WeekId << m_keyField;
        return xp::format(
            QStringLiteral("UPDATE %s SET event_type = %d, module_id = %d, course_tema_detail = %s, work_count = %s, "
                           "IsControl = %d, IsSecret = %s, IsOpen = %s, lesson_number = %s, tema_num = %d, tema = %s, "
                           "goal = %s, books = %s, equipment = %s, test_equipment = %s, official_books = %s, "
                           "additional_books = %s, questions = %s, methodical = %s, isdiagnostic = %s "
                           "WHERE sheid = %d AND week_id = %d RETURNING %s; "),
            args);
    }
    QVariantList args{m_table, Sheid, WeekId};
    args << values << m_keyField;
    return xp::format(
        QStringLiteral("INSERT INTO %s (sheid, week_id, module_type, event_type, module_id, course_tema_detail, "
                       "work_count, IsControl, IsSecret, IsOpen, lesson_number, tema_num, tema, goal, books, "
                       "equipment, test_equipment, official_books, additional_books, questions, methodical, "
                       "isdiagnostic) SELECT %d, %d, 'module', %d, %d, %s, %s, %d, %s, %s, %s, %d, %s, %s, %s, %s, "
                       "%s, %s, %s, %s, %s, %s RETURNING %s; "),
        args);
}

// Stores the memo text as the homework of one occurrence: an empty text removes or blanks it, any
// other text updates the existing row or inserts a new one. It opens no transaction of its own and
// relies on that of SaveLesson.
void TxpqdmTemaPlannerEditForm::SaveHomeWork(int Lesson, int Week)
{
    TxpDataModule &dm = dataModule();
    QString gid;
    dm.GetStringFromSQL(gid, xp::format(QStringLiteral("select max(gid) from qdm_schedule where sheid = %d"), {Lesson}));
    const QString hw = HomeWorkMemo->toPlainText().trimmed();
    if (hw.isEmpty()) {
        // Only a text the user could see and empty goes; a homework with a
        // test or learner tasks is more than its text and keeps its row.
        if (!pageShown(cxHomeWorkTabSheet))
            return;
        // The delete comes first and the update then blanks the rows it spared. A row with
        // questionset 7 is not deleted and ends with an empty text, while a plain row is gone
        // before the update looks for it.
        dm.ExecuteSQL(xp::format(
            QStringLiteral("DELETE FROM qdm_homework h WHERE h.sheid = %0:d AND h.week_id = %1:d "
                           "AND COALESCE(h.questionset, 0) = 0 AND NOT EXISTS (SELECT 1 FROM qdm_homework_student st "
                           "WHERE st.hwid = h.hwid AND st.type = 2); "
                           "UPDATE qdm_homework SET text = '' WHERE sheid = %0:d AND week_id = %1:d"),
            {Lesson, Week}));
        return;
    }
    // Of two rows of the occurrence the homework editor reads the first.
    QVariant key;
    // The aggregate gives null when there are no rows, which VarToIntDef turns into 0, and 0 leads
    // to the INSERT.
    dm.GetValueFromSQL(key, xp::format(QStringLiteral("SELECT min(hwid) FROM qdm_homework WHERE sheid = %d AND "
                                                      "week_id = %d"),
                                       {Lesson, Week}));
    if (VarToIntDef(key, 0) == 0) {
        const TxpUserInfo *user = xpApp().GetUserInfo();
        dm.ExecuteSQL(xp::format(QStringLiteral("INSERT INTO qdm_homework (text, gid, teacher_mid, sheid, week_id) "
                                                "VALUES (%s, %s, %d, %d, %d)"),
                                 {SqlStringLiteral(hw), gid.isEmpty() ? QStringLiteral("NULL") : QString::number(gid.toInt()),
                                  user ? user->Mid : 0, Lesson, Week}));
    } else {
        dm.ExecuteSQL(xp::format(QStringLiteral("UPDATE qdm_homework SET text = %s WHERE hwid = %d"),
                                 {SqlStringLiteral(hw), key.toInt()}));
    }
}

// Lists the schedule rows of the same date, group and discipline whose topic, lesson number and
// plan lesson are equal, with null counted as 0. It must run before the save changes the schedule:
// if rows 41 and 42 both hold topic 5 and row 41 is set to 9 first, the comparison no longer finds
// 42.
QString TxpqdmTemaPlannerEditForm::periodSiblings() const
{
    QString list;
    dataModule().GetStringFromSQL(
        list,
        xp::format(QStringLiteral(
                       "SELECT string_agg(DISTINCT w2.sheid::text, ',') FROM vw_schedule w "
                       "JOIN qdm_schedule s ON s.sheid = w.sheid "
                       "JOIN vw_schedule w2 ON w2.lesson_date = w.lesson_date AND w2.gid = w.gid AND w2.cid = w.cid "
                       "JOIN qdm_schedule s2 ON s2.sheid = w2.sheid "
                       "AND COALESCE(s2.f_organizations, 0) = COALESCE(s.f_organizations, 0) "
                       "AND COALESCE(s2.lesson_num, 0) = COALESCE(s.lesson_num, 0) "
                       "AND COALESCE(s2.course_tema_detail_id, 0) = COALESCE(s.course_tema_detail_id, 0) "
                       "WHERE w.sheid = %d AND w.week_id = %d"),
                   {Sheid, WeekId}));
    return xp::SafeKeyList(list);
}

// Copies the kind, number and plan lesson from the stored plan record to all periods of the
// lesson, so the record must be written and m_recordKey must hold its key by then. Sheid is named
// separately and gets updated even if the list lacks it.
void TxpqdmTemaPlannerEditForm::syncPeriods(const QString &Siblings)
{
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("UPDATE qdm_schedule s SET pair_type_id = m.event_type, lesson_num = m.lesson_number, "
                       "course_tema_detail_id = m.course_tema_detail, f_organizations = %d "
                       "FROM qdm_schedule_modules m WHERE m.sh_mod_id = %d AND (s.sheid IN (%s) OR s.sheid = %d)"),
        {m_topicId, m_recordKey, Siblings, Sheid}));
}

// Checks the input, then writes. It returns false only for a refused work count, before anything
// has been stored; database failures leave as exceptions, and the dialog stays open because
// OkButtonClick closes it only on true.
bool TxpqdmTemaPlannerEditForm::SaveLesson()
{
    OkButton->setFocus();
    // The kind is found by the shown text, not by the current index, so a text equal to an entry
    // counts as that entry. An empty text or one that matches nothing gives 0.
    if (!m_cleared) {
        EventTypeId = 0;
        const int i = EventTypeEdit->findText(EventTypeEdit->currentText());
        if (i >= 0 && !EventTypeEdit->currentText().isEmpty())
            EventTypeId = EventTypeEdit->itemData(i).toInt();
    }
    // An empty field is allowed and is stored as null. Otherwise the number must be at least 1:
    // "0", "-2" and "abc" all bring the warning, with the first page put in front so that the
    // focused field can be seen.
    const QString count = cxedtWorkCount->text().trimmed();
    if (!count.isEmpty()) {
        bool ok = false;
        const int n = count.toInt(&ok);
        if (!ok || n < 1) {
            cxpagePlanAndHomeWork->setCurrentWidget(cxPlannerTabSheet);
            cxedtWorkCount->setFocus();
            program_messages::Warning(QStringLiteral("Некорректно задано количество работ."));
            return false;
        }
    }
    QString statements = BuildModuleStatement();
    // With a single occurrence the topic is also kept in the schedule row, in the same batch as
    // the record. In plan mode syncPeriods later writes the topic, kind and lesson columns of that
    // row again from the stored record.
    if (m_single) {
        if (m_planLessonTaken)
            statements += xp::format(
                QStringLiteral("UPDATE qdm_schedule SET f_organizations=%d, course_tema_detail_id=%d WHERE sheid=%d; "),
                {m_topicId, EdtLessonNum->property("Tag").toInt(), Sheid});
        else
            statements += xp::format(QStringLiteral("UPDATE qdm_schedule SET f_organizations=%d WHERE sheid=%d; "),
                                     {m_topicId, Sheid});
    }

    // One transaction from the homework row to the periods: a failure leaves
    // nothing half written and the dialog with the keys it held.
    TxpDataModule &dm = dataModule();
    TxpTransaction transaction(dm);
    // The periods of the lesson as they were before this save changed the row.
    const QString siblings = m_planMode ? periodSiblings() : QString();
    SaveHomeWork(Sheid, WeekId);
    QVariant key;
    dm.GetValueFromSQL(key, statements);
    const int recordKey = VarToIntDef(key, 0);
    // The parts need the key just returned, since a new record has none before the statement has
    // run.
    Parts->StoreParts(recordKey, !m_planMode);
    // syncPeriods reads m_recordKey, so the new key is put in place before the commit. If the sync
    // or the commit fails, the row is not stored and the old key has to come back. Otherwise a
    // second attempt after a failed first save would send an UPDATE for a row that does not exist,
    // instead of an INSERT.
    const int heldKey = m_recordKey;
    m_recordKey = recordKey;
    try {
        // Fact mode holds no plan record to copy from.
        if (m_planMode)
            syncPeriods(siblings);
        transaction.Commit();
    } catch (...) {
        m_recordKey = heldKey;
        throw;
    }

    // The caption for the opener is the lesson title, failing that the topic's name, failing that
    // the text for "no topic". It is set after the commit, as is Changed, so a failed save reports
    // nothing to the opener.
    if (!planTema->text().isEmpty())
        HeaderText = planTema->text();
    else if (!cbOrganizations->currentText().isEmpty())
        HeaderText = cbOrganizations->currentText();
    else
        HeaderText = TemaNoTopicText;
    Changed = true;
    return true;
}

void TxpqdmTemaPlannerEditForm::OkButtonClick()
{
    if (SaveLesson())
        close();
}

void TxpqdmTemaPlannerEditForm::CancelButtonClick()
{
    close();
}

// Clears the lesson at once, without going through SaveLesson. The members are emptied before
// ShowLessonData, which copies them to the widgets, and the files go while the frames still list
// them, because DeleteLessonFiles works from those lists.
void TxpqdmTemaPlannerEditForm::DeleteButtonClick()
{
    if (HasControlGrades) {
        program_messages::Warning(TemaControlGradesText);
        return;
    }
    if (!program_messages::ConfirmYesNo(QStringLiteral("Вы действительно хотите очистить вид и тему занятия?")))
        return;
    m_cleared = true;
    EventTypeId = 0;
    HeaderText = TemaNoTopicText;
    EventTypeEdit->setCurrentIndex(-1);
    cbOrganizations->setCurrentIndex(-1);
    EdtLessonNum->setProperty("Tag", 0);
    EdtLessonNum->clear();
    cxTemaNum->clear();
    m_tema = m_content = m_questions = m_methodical = m_books = m_additionalBooks = m_officialBooks = m_equipment =
        m_testEquipment = m_homework = QString();
    m_lessonNumber = m_temaNum = m_lessonType = m_kind = m_topicId = m_planLessonId = 0;
    DeleteLessonFiles();
    ShowLessonData(0, false);
    DeleteLessonRecord();
    Changed = true;
    close();
}

// Removes the record and, for a row with a single occurrence, the kind, topic and plan lesson in
// the schedule as well. Without the second step LoadLesson would fall back to the schedule values
// and show them again at the next opening.
void TxpqdmTemaPlannerEditForm::DeleteLessonRecord()
{
    QString sql = xp::format(QStringLiteral("DELETE FROM %0:s WHERE %1:s = %2:d; "), {m_table, m_keyField, m_recordKey});
    if (m_single)
        sql += xp::format(QStringLiteral("UPDATE qdm_schedule SET pair_type_id = 0, f_organizations=0, "
                                         "course_tema_detail_id=0 WHERE sheid=%d; "),
                          {Sheid});
    IsControlEdit->setChecked(false);
    dataModule().ExecuteSQL(sql);
}

// Takes a lesson over from the thematic plan: finds the plan, lets the user pick a lesson, reads
// it in full and passes it to ShowLessonData. All refusals come before the first member is
// changed, so leaving early keeps the dialog as it was.
void TxpqdmTemaPlannerEditForm::ThemeSelectClick()
{
    TxpDataModule &dm = dataModule();
    // The plan assigned to the group sorts first, otherwise the one with the lowest id is taken.
    // The term falls to 0 when it is unknown, and the list query below reads 0 as "do not filter
    // by term".
    std::unique_ptr<TqdmQuery> plan = dm.CreateDataSetFromSQL(
        QStringLiteral("SELECT p.name, p.id, COALESCE(tl.tlid, 0) AS tlid, w.trmid, w.cid, w.gid, "
                       "COALESCE(g.owner_gid, 0) AS owner_gid ")
        + planChainSql() + QStringLiteral(" ORDER BY (p.id = g.course_tema_plan) DESC, p.id LIMIT 1"));
    if (!plan || plan->Eof()) {
        program_messages::Warning(QStringLiteral("Не задан утвержденный тематический план по дисциплине"));
        return;
    }
    const QString planName = temaText(*plan, u"name");
    const int planId = temaNumber(*plan, u"id");
    const int tlid = temaNumber(*plan, u"tlid");
    const int trmid = temaNumber(*plan, u"trmid");
    const int cid = temaNumber(*plan, u"cid");
    const int gid = temaNumber(*plan, u"gid");
    const int ownerGid = temaNumber(*plan, u"owner_gid");
    // For each plan lesson the lateral part sums the hours and lists the dates already given to
    // it; a period without hours counts as 2, so two such periods show 4. The occurrence being
    // edited is matched by m_planLessonId instead of its stored value, so the list reflects a pick
    // made in this dialog but not yet saved.
    const QString list = xp::format(
        QStringLiteral(
            "SELECT d.id, COALESCE(d.num::text, '') || '/' || COALESCE(d.tema_num::text, '') AS \"Номер / по теме\", "
            "COALESCE(e.typename, '') || CASE WHEN COALESCE(d.control, 0) <> 0 THEN '(РК)' ELSE '' END "
            "AS \"Вид занятия\", d.tema AS \"Тема занятия\", o.title AS \"Тема по ТП\", "
            "x.hours AS \"Длительность, ч\", x.dates AS \"Дата, время занятия\" "
            "FROM course_tema_detail d "
            "JOIN curriculum_course_details ccd ON ccd.id_curriculum_course_details = d.id_curriculum_course_details "
            "JOIN course_tema_plan p ON p.id = d.course_tema_plan AND p.id_curriculum_course = ccd.id_curriculum_course "
            "LEFT JOIN eventtools e ON e.typeid = d.eventtool LEFT JOIN organizations o ON o.oid = ccd.oid "
            "LEFT JOIN LATERAL (SELECT sum(COALESCE(s2.hours, 2)) AS hours, "
            "string_agg(to_char(w2.lesson_date, 'DD.MM') || ', ' || COALESCE(p2.short_name, ''), ', ' "
            "ORDER BY w2.lesson_date, p2.starttime, p2.lid) AS dates "
            "FROM vw_schedule w2 JOIN qdm_schedule s2 ON s2.sheid = w2.sheid "
            "LEFT JOIN %0:s m2 ON m2.sheid = w2.sheid AND m2.week_id = w2.week_id "
            "LEFT JOIN periods p2 ON p2.lid = w2.period "
            "WHERE w2.cid = %1:d AND w2.trmid = %2:d AND w2.gid IN (%3:d, %4:d) "
            "AND CASE WHEN w2.sheid = %5:d AND w2.week_id = %6:d THEN %7:d "
            "ELSE COALESCE(m2.course_tema_detail, s2.course_tema_detail_id) END = d.id) x ON true "
            "WHERE d.course_tema_plan = %8:d AND (%9:d = 0 OR ccd.tlid = %9:d) "
            "ORDER BY ccd.\"order\", d.num, d.tema_num"),
        {m_table, cid, trmid, gid, ownerGid, Sheid, WeekId, m_planLessonId, planId, tlid});
    QString chosen;
    if (!SelectValues(list, QStringLiteral("course_tema_detail"), QStringLiteral("id"), this, QVariant(), chosen,
                      QString(), QStringLiteral("Выберите занятие по УП: ") + planName, false, false, 0, QString(),
                      QString(), QString(), false, false))
        return;
    bool ok = false;
    const int chosenKey = chosen.toInt(&ok);
    if (!ok || chosenKey == 0)
        return;
    std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT d.*, e.typeid, ccd.oid AS topic_oid FROM course_tema_detail d "
                       "LEFT JOIN eventtools e ON e.typeid = d.eventtool "
                       "LEFT JOIN curriculum_course_details ccd ON ccd.id_curriculum_course_details = "
                       "d.id_curriculum_course_details WHERE d.id = %d"),
        {chosenKey}));
    if (!q || q->Eof())
        return;
    const bool control = temaFlag(*q, u"control");
    if (HasControlGrades && !control) {
        program_messages::Warning(TemaControlGradesText);
        return;
    }
    // The property is set along with the member because LoadLessonFiles takes the source folder of
    // the copy from it.
    EdtLessonNum->setProperty("Tag", chosenKey);
    m_planLessonId = chosenKey;
    m_topicId = temaNumber(*q, u"topic_oid");
    m_kind = temaNumber(*q, u"typeid");
    ReadTopicTexts(*q);
    m_lessonNumber = temaNumber(*q, u"num");
    m_temaNum = temaNumber(*q, u"tema_num");
    // With the type at 0 FillEventTypes lists the kinds of all lesson types, even when the plan
    // lesson names no kind.
    m_lessonType = 0;
    m_control = control;
    ShowLessonData(chosenKey, true);
    // ShowLessonData has already listed the present files; this second call replaces them with
    // copies of the plan lesson's documents.
    LoadLessonFiles(true);
}

// Opens the topic editor by name through the module shell, so this unit needs no link to the
// module that provides it. If the lesson is not found in the term TermId, the editor gets 0 for
// its keys.
void TxpqdmTemaPlannerEditForm::AddThemeButtonClick()
{
    int cid = 0, shVarId = 0, gid = 0;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT s.cid, s.sh_var_id, w.main_gid AS gid FROM qdm_schedule s "
                                  "JOIN vw_schedule w ON w.sheid = s.sheid JOIN courses c ON c.cid = s.cid "
                                  "JOIN terms t ON t.trmid = w.trmid "
                                  "WHERE s.sheid = %d AND w.week_id = %d AND t.trmid = %d"),
                   {Sheid, WeekId, TermId}));
    if (q && !q->Eof()) {
        cid = temaNumber(*q, u"cid");
        shVarId = temaNumber(*q, u"sh_var_id");
        gid = temaNumber(*q, u"gid");
    }
    const QString name = QStringLiteral("TTemaEditForm");
    xp::TModuleShell *shell = xp::moduleShell();
    if (!shell || !shell->HasForm(name)) {
        program_messages::Warning(xp::moduleNotAvailableText(name));
        return;
    }
    xp::TFormRequest request;
    request.Name = name;
    request.Owner = this;
    request.Tag = shVarId;
    request.GroupId = gid;
    request.CourseId = cid;
    // The pointer deletes the form when the method returns, so the key of the new topic has to be
    // read from its Oid property before that.
    std::unique_ptr<QWidget> form(shell->CreateForm(request));
    auto *dialog = qobject_cast<TxpForm *>(form.get());
    if (!dialog || dialog->ShowModal() != mrOk)
        return;
    m_topicId = dialog->property("Oid").toInt();
    // Reloads the list so that the new topic is in it; being passed as the current topic, it is
    // included even if the plan does not contain it.
    FillTopics(m_topicId, cbAllThemes->isChecked());
}

// Kinds 0 and 1 are the two folders shown for teachers. Any other value gives the homework folder,
// which the learners' frame and the homework page share, so both show the same documents.
QString TxpqdmTemaPlannerEditForm::GetFolderPath(int Kind) const
{
    switch (Kind) {
    case 0:
        return journal_folders::Planner(Sheid, WeekId);
    case 1:
        return journal_folders::JournalLessonDetail(Sheid, WeekId);
    default:
        return journal_folders::Homework(Sheid, WeekId);
    }
}

// Rebuilds a frame from nothing, which keeps folders from piling up when LoadLessonFiles runs
// several times for one lesson. The read-only state is taken from the form and has to be known to
// the frame on each refill.
void TxpqdmTemaPlannerEditForm::addFolders(TxpFilesFrame *Frame, const QList<QPair<QString, bool>> &Folders)
{
    Frame->Clear();
    for (const auto &f : Folders)
        Frame->AddFolder(f.first, f.second, clWindow, 7);
    Frame->SetReadOnly(ReadOnly);
    Frame->LoadData();
    Frame->SetEditable(true);
}

// Lists the files of the lesson and, with CopyFromPlan, replaces them by those of the plan lesson
// named in the Tag of EdtLessonNum.
void TxpqdmTemaPlannerEditForm::LoadLessonFiles(bool CopyFromPlan)
{
    // A page the dialog hides has no documents; one merely not in front has.
    if (!pageShown(cxFilesTabSheet))
        return;
    addFolders(FilesT, {{GetFolderPath(0), false}, {GetFolderPath(1), true}});
    addFolders(FilesS, {{GetFolderPath(2), true}});
    if (!CopyFromPlan)
        return;
    // The frames were filled just above because the deletion goes through their lists. It comes
    // before the copy, as otherwise it would also take the files just brought in.
    DeleteLessonFiles();
    TqdmConnection *c = dataModule().qdmConnection();
    const int planLesson = EdtLessonNum->property("Tag").toInt();
    const QList<QPair<QString, QString>> copies{
        {journal_folders::LessonDetail(planLesson), GetFolderPath(1)},
        {journal_folders::LessonDetailStudents(planLesson), GetFolderPath(2)}};
    for (const auto &copy : copies) {
        TStringList files;
        c->GetDirectoryListing(copy.first, files);
        for (int i = 0; i < files.Count(); ++i)
            c->CopyServerFile(ConcatPaths({copy.first, files.Strings(i)}), ConcatPaths({copy.second, files.Strings(i)}));
    }
    // The copies were made on the server behind the frames' backs, so both lists have to be read
    // again.
    FilesT->LoadData();
    FilesS->LoadData();
}

void TxpqdmTemaPlannerEditForm::LoadHomeworkFiles()
{
    addFolders(HWFiles, {{GetFolderPath(2), true}});
}

// Empties both frames through their own delete function, taking the first row each time because
// the list shrinks as files go. When a deletion leaves the count unchanged only that frame is
// given up; the other one is still worked through.
void TxpqdmTemaPlannerEditForm::DeleteLessonFiles()
{
    for (TxpFilesFrame *f : {FilesT, FilesS}) {
        while (f->lbFiles->count() > 0) {
            const int before = f->lbFiles->count();
            f->lbFiles->setCurrentRow(0);
            f->DeleteSelected(false);
            // A file that cannot go would hold the loop.
            if (f->lbFiles->count() >= before)
                break;
        }
    }
}
