/*
 * Edits one lesson of a thematic plan: its own fields, its plan table of timed parts, its
 * literature, its files and the print settings. Most fields pass through one binding table, which
 * LoadData uses to show the row and SaveData uses to write it back. The plan table lives in tree
 * nodes until it is saved, whereas literature changes are written at once and remembered in
 * BooksMap so that Cancel can reverse them. Filling the form fires change handlers, so loading is
 * wrapped in BeginUpdate and EndUpdate, and the changed flags are cleared last. Saving puts the
 * row, the parts and both book lists into one transaction.
 */
#include "CourseTemaDetailEditFormUnit.h"
#include "RecordSaveRollback.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "LogCategories.h"
#include "ModuleContract.h"
#include "StringList.h"
#include "DateFormat.h"
#include "VarUtils.h"
#include "Variants.h"
#include "VirtualStringTree.h"
#include "cxTreeList.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "virtualtreeeditorsunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "report_frames/xpFilesFrameUnit2.h"
#include "xpMemParamManagerUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Stands for "no date" throughout the form. The date editors use it as their minimum, showBound
// puts it in for a null, and boundValue turns it back into an empty value.
const QDate LessonNoDate(1899, 12, 30);
// Base for the Link of a book that has no programme link. LoadLessonBooks subtracts the row id
// from it, so row 15 gets 1999999985, which still fits a qint32.
const qint32 OwnBookBase = 2000000000;

// The position in this array is what the lesson row stores in template_text, so reordering the
// entries would change the template of saved lessons. The text itself is the report name that
// ReportName looks up, with entry 0 as its fallback.
const char16_t *const LessonTextTemplates[9] = {
    u"Текст лекции", u"Задание на семинар", u"Задание на лабораторную работу", u"Задание на практическое занятие",
    u"Задание на групповое упражнение", u"Задание на групповое занятие", u"Задание на тактико-специальное занятие",
    u"Задание на военную игру", u"Задание на контрольную работу"};
// Same rules as for the text templates, with the position kept in template_plan. buildUi fills
// both combos in one loop of nine, so the two arrays must keep the same length.
const char16_t *const LessonPlanTemplates[9] = {
    u"План проведения лекции", u"План проведения семинара", u"План проведения лабораторной работы",
    u"План проведения практического занятия", u"План проведения группового упражнения",
    u"План проведения группового занятия", u"План проведения тактико-специального занятия",
    u"План проведения военной игры", u"План проведения контрольной работы"};

// Tells showBound and boundValue which widget class to cast to and how the value is converted on
// the way in and out.
enum LessonBinding { lbText, lbNumber, lbMemo, lbCheckInt, lbCheckBool, lbSpin, lbDate, lbKey };

// Ties one widget to one column. The Kind must match the real class of the widget, because the
// cast made from it is a static one and is not checked at run time.
struct LessonBound
{
    QWidget *Widget;
    const char *Field;
    LessonBinding Kind;
};

TAdvGlowButton *lessonButton(QWidget *Parent, QLayout *Layout, const char *Name, const QString &Caption, int Tag = 0)
{
    auto *b = new TAdvGlowButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCaption(Caption);
    // In a dialog, an auto-default button reacts to Enter pressed in another field. Switching this
    // off keeps Enter from starting an action such as adding a book or printing.
    b->setAutoDefault(false);
    // The tag travels as a dynamic property. buildUi reads it back for the two print buttons,
    // where 1 means the lesson text and 2 the lesson plan.
    b->setProperty("Tag", Tag);
    Layout->addWidget(b);
    return b;
}

QPlainTextEdit *lessonMemo(QWidget *Parent, const char *Name)
{
    auto *m = new QPlainTextEdit(Parent);
    m->setObjectName(QString::fromLatin1(Name));
    return m;
}

QLineEdit *lessonEdit(QWidget *Parent, const char *Name, int MaxLength = 0)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    if (MaxLength > 0)
        e->setMaxLength(MaxLength);
    return e;
}

// "5,6,7": the numbers a lesson of Hours hours carries from First on.
QString lessonNumbers(const QString &First, int Hours, bool Single)
{
    bool ok = false;
    const int n = First.toInt(&ok);
    // Text that is not a number, including an empty one, is returned untouched, and so is the
    // number of a lesson that carries a single one.
    if (!ok || Single)
        return First;
    QStringList parts;
    // One number covers two hours. Starting from 5, a lesson of 6 hours gives 3 numbers, "5,6,7",
    // while 0 or 1 hour still gives one number because of the lower bound.
    const int count = std::max(1, Hours / 2);
    for (int i = 0; i < count; ++i)
        parts << QString::number(n + i);
    return parts.join(u',');
}

// The person's name in a list: title, degree, rank short title and the name
// in the given form, joined by blanks.
QString lessonPersonName(const QString &Mid, int Form)
{
    // Returns the part of a query after SELECT, so callers wrap it as (SELECT %s). Mid is put in
    // as an SQL expression, for instance b.mid of the outer query, not as a value. The nullif
    // calls turn empty titles into nulls, which concat_ws leaves out together with their blank.
    return xp::format(QStringLiteral(
        "concat_ws(' ', nullif(at.shortname, ''), nullif(ad.shortname, ''), nullif(r.short_title, ''), "
        "xp_format_fio(p.lastname, p.firstname, p.patronymic, %d)) "
        "FROM people p LEFT JOIN xp_personal_file pf ON pf.mid = p.mid "
        "LEFT JOIN AcademicTitle at ON at.atid = pf.\"AcademicTitle\" "
        "LEFT JOIN AcademicDegree ad ON ad.agid = pf.\"AcademicDegree\" "
        "LEFT JOIN military_rank r ON r.id_mil_rank = pf.\"MilitaryRank\" WHERE p.mid = %s"),
                      {Form, Mid});
}

// Control characters and digits only; no paste.
class TLessonDigitsFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key before the line edit sees it. Events that are not key
    // presses go on as usual.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(Event);
            // Paste has to be tested by itself: the text of Ctrl+V is a control character, which
            // the digit test below would let through.
            if (k->matches(QKeySequence::Paste))
                return true;
            const QString text = k->text();
            // Keys without text, such as the arrows, pass, and so do codes below 32, such as
            // Backspace with 8. A letter, a blank or a minus sign is stopped.
            if (!text.isEmpty() && !text.front().isDigit() && text.front().unicode() >= 32)
                return true;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

// The programme book lists: a check box, the colours of the checked and
// the present books, the hovered row.
class TProgrammeBookDelegate : public QStyledItemDelegate
{
public:
    TProgrammeBookDelegate(TCourseTemaDetailEditForm *Form, int Type, QObject *Parent)
        : QStyledItemDelegate(Parent), m_form(Form), m_type(Type)
    {
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const bool checked = Index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const bool present = m_form->BookInLesson(m_type, Index.data(Qt::DisplayRole).toString());
        QColor back;
        if (checked)
            back = present ? QColor(0xFF, 0xF5, 0x63) : QColor(0x99, 0xDD, 0x55);
        else if (present)
            back = QColor(0xF0, 0xF0, 0xF0);
        if (Option.state & QStyle::State_MouseOver)
            back = QColor(0xDD, 0xDD, 0xFF);
        QStyleOptionViewItem o(Option);
        if (back.isValid() && !(Option.state & QStyle::State_Selected))
            o.backgroundBrush = back;
        QStyledItemDelegate::paint(Painter, o, Index);
    }

private:
    TCourseTemaDetailEditForm *m_form;
    int m_type;
};

// The lesson book lists: the note icon in front of the text, the hovered row.
class TLessonBookDelegate : public QStyledItemDelegate
{
public:
    TLessonBookDelegate(TCourseTemaDetailEditForm *Form, QListWidget *List)
        : QStyledItemDelegate(List), m_form(Form), m_list(List)
    {
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem o(Option);
        // The form keeps one hovered row number for both lesson lists, so the row alone is not
        // enough. underMouse tells whether the pointer is over this list, otherwise row 2 of both
        // lists would look hovered.
        const bool hovered = m_form->HoveredItem == Index.row() && m_list->underMouse();
        if (hovered && !(Option.state & QStyle::State_Selected))
            o.backgroundBrush = QColor(0xDD, 0xDD, 0xFF);
        const QStyle *style = m_list->style();
        // The items carry no decoration of their own. The feature flag has to be set along with
        // the icon and its size, or the style would neither reserve room for the icon nor draw it.
        // The click zone in eventFilter is 20 pixels wide to cover this 16 pixel icon.
        o.features |= QStyleOptionViewItem::HasDecoration;
        o.icon = style->standardIcon(hovered && m_form->HoverOnIcon ? QStyle::SP_FileDialogContentsView
                                                                     : QStyle::SP_FileDialogDetailedView);
        o.decorationSize = QSize(16, 16);
        QStyledItemDelegate::paint(Painter, o, Index);
    }

private:
    TCourseTemaDetailEditForm *m_form;
    QListWidget *m_list;
};

} // namespace

// The deferred base constructor leaves the common creation steps to FinishCreate, which is called
// once buildUi has made the controls.
TCourseTemaDetailEditForm::TCourseTemaDetailEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

TCourseTemaDetailEditForm::~TCourseTemaDetailEditForm() = default;

// Builds the pages from left to right, then the right-hand tabs, and connects the handlers at the
// end, when the widgets they use exist. Data that depends on the lesson is not read here but in
// LoadData.
void TCourseTemaDetailEditForm::buildUi()
{
    setObjectName(QStringLiteral("CourseTemaDetailEditForm"));
    setWindowTitle(QStringLiteral("Редактирование"));
    Table->SetTableName(QStringLiteral("course_tema_detail"));
    Table->KeyField = QStringLiteral("id");
    resize(1150, 760);
    auto *root = new QHBoxLayout(ClientPanel);
    auto *split = new QSplitter(Qt::Horizontal, ClientPanel);
    root->addWidget(split);

    // --- left tabs
    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Takes the member pointer by reference, so the call both creates the page and stores it. The
    // order of the calls is the order of the tabs.
    auto page = [this](QWidget *&w, const char *name, const QString &caption) {
        w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
    };
    page(MainTab, "MainTab", QStringLiteral("Главная"));
    {
        auto *g = new QFormLayout(MainTab);
        edtTitle = lessonEdit(MainTab, "edtTitle", 250);
        cxDBTextEdit1 = lessonEdit(MainTab, "cxDBTextEdit1", 4);
        edtQuestions = lessonMemo(MainTab, "edtQuestions");
        cxDBMemo1 = lessonMemo(MainTab, "cxDBMemo1");
        cxDBMemo7 = lessonMemo(MainTab, "cxDBMemo7");
        cxDBLookupComboBox5 = new QComboBox(MainTab);
        cxDBLookupComboBox5->setObjectName(QStringLiteral("cxDBLookupComboBox5"));
        cxDBTextEdit3 = lessonEdit(MainTab, "cxDBTextEdit3", 4);
        cbcontrol = new QCheckBox(QStringLiteral("Рубежный контроль"), MainTab);
        cbcontrol->setObjectName(QStringLiteral("cbcontrol"));
        g->addRow(QStringLiteral("Тема занятия"), edtTitle);
        g->addRow(QStringLiteral("Номер по теме"), cxDBTextEdit1);
        g->addRow(QStringLiteral("Учебные вопросы"), edtQuestions);
        g->addRow(QStringLiteral("Учебные цели"), cxDBMemo1);
        g->addRow(QStringLiteral("Воспитательные цели"), cxDBMemo7);
        g->addRow(QStringLiteral("Место проведения"), cxDBLookupComboBox5);
        g->addRow(QStringLiteral("Номер по виду занятия"), cxDBTextEdit3);
        g->addRow(QString(), cbcontrol);
    }
    page(BooksTab, "BooksTab", QStringLiteral("Список литературы ППЗ"));
    {
        auto *v = new QVBoxLayout(BooksTab);
        PageControl3 = new QTabWidget(BooksTab);
        PageControl3->setObjectName(QStringLiteral("PageControl3"));
        v->addWidget(PageControl3);
        // Both memos are made before the loop because each pass puts one of them into its own tab
        // layout, which then takes over as the parent.
        MainBooks = lessonMemo(BooksTab, "MainBooks");
        ExtraBooks = lessonMemo(BooksTab, "ExtraBooks");
        // Builds the same page twice. The type number is more than a loop counter: it is also the
        // part of the programme's books and the literature_type_id of the lesson's books in the
        // queries, 1 for the main and 2 for the additional literature.
        for (int type = 1; type <= 2; ++type) {
            auto *tab = new QWidget(PageControl3);
            tab->setObjectName(type == 1 ? QStringLiteral("BooksMainTab") : QStringLiteral("BooksExtraTab"));
            PageControl3->addTab(tab, type == 1 ? QStringLiteral("Основная") : QStringLiteral("Дополнительная"));
            auto *tv = new QVBoxLayout(tab);
            auto *header = new QWidget(tab);
            auto *hl = new QHBoxLayout(header);
            hl->addWidget(new QLabel(QStringLiteral("Литература учебной программы"), header));
            auto *all = new QCheckBox(QStringLiteral("Отметить все"), header);
            all->setObjectName(type == 1 ? QStringLiteral("CheckBox3") : QStringLiteral("CheckBox1"));
            hl->addWidget(all);
            tv->addWidget(header);
            auto *programme = new QListWidget(tab);
            programme->setObjectName(type == 1 ? QStringLiteral("BooksList1") : QStringLiteral("BooksList2"));
            programme->setMouseTracking(true);
            programme->setItemDelegate(new TProgrammeBookDelegate(this, type, programme));
            tv->addWidget(programme, 1);
            auto *buttons = new QWidget(tab);
            auto *bl = new QHBoxLayout(buttons);
            TAdvGlowButton *add = lessonButton(buttons, bl, type == 1 ? "AddMainBook" : "AddMainBook1",
                                               type == 1 ? QStringLiteral("Добавить в план") : QStringLiteral("Добавить"), type);
            TAdvGlowButton *remove = lessonButton(buttons, bl, type == 1 ? "RemoveMainBook" : "RemoveMainBook1",
                                                  type == 1 ? QStringLiteral("Удалить из плана") : QStringLiteral("Удалить"), type);
            bl->addStretch(1);
            tv->addWidget(buttons);
            auto *lesson = new QListWidget(tab);
            lesson->setObjectName(type == 1 ? QStringLiteral("MainBooksList") : QStringLiteral("ExtraBooksList"));
            lesson->setMouseTracking(true);
            lesson->setItemDelegate(new TLessonBookDelegate(this, lesson));
            // An item view receives its mouse events through the viewport, so the filter is
            // installed there and not on the list itself. eventFilter compares the watched object
            // with the same viewport.
            lesson->viewport()->installEventFilter(this);
            tv->addWidget(lesson, 1);
            auto *print = new QCheckBox(QStringLiteral("Вкл. в печать ТП"), tab);
            print->setObjectName(type == 1 ? QStringLiteral("cbPrintBooks3") : QStringLiteral("cbPrintBooks2"));
            tv->addWidget(print);
            if (type == 1) {
                tv->addWidget(MainBooks);
                BooksHeader1 = header, BooksList1 = programme, BooksButtons1 = buttons, MainBooksList = lesson;
                CheckBox3 = all, AddMainBook = add, RemoveMainBook = remove, cbPrintBooks3 = print;
            } else {
                tv->addWidget(ExtraBooks);
                BooksHeader2 = header, BooksList2 = programme, BooksButtons2 = buttons, ExtraBooksList = lesson;
                CheckBox1 = all, AddMainBook1 = add, RemoveMainBook1 = remove, cbPrintBooks2 = print;
            }
            // Only the check marks change here. Nothing is added to the lesson until AddBooks
            // reads them.
            connect(all, &QCheckBox::toggled, this, [programme](bool on) {
                for (int i = 0; i < programme->count(); ++i)
                    programme->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            });
            connect(add, &QAbstractButton::clicked, this,
                    [this, type] { Guard(QStringLiteral("AddMainBookClick"), [this, type] { AddBooks(type); }); });
            connect(remove, &QAbstractButton::clicked, this,
                    [this, type] { Guard(QStringLiteral("RemoveMainBookClick"), [this, type] { RemoveBook(type); }); });
            // A double click opens the same note editor as a click on the icon in front of the
            // text.
            connect(lesson, &QListWidget::itemDoubleClicked, this, [this, type](QListWidgetItem *item) {
                Guard(QStringLiteral("BooksListDblClick"), [this, item, type] { EditBookNote(item, type); });
            });
        }
        auto *official = new QWidget(PageControl3);
        PageControl3->addTab(official, QStringLiteral("Официальные издания"));
        auto *ov = new QVBoxLayout(official);
        cxDBMemo9 = lessonMemo(official, "cxDBMemo9");
        ov->addWidget(cxDBMemo9);
    }
    page(EquipmentTab, "EquipmentTab", QStringLiteral("Учебно-материальное обеспечение"));
    {
        auto *g = new QFormLayout(EquipmentTab);
        cxDBMemo2 = lessonMemo(EquipmentTab, "cxDBMemo2");
        cxDBMemo6 = lessonMemo(EquipmentTab, "cxDBMemo6");
        cxDBMemo4 = lessonMemo(EquipmentTab, "cxDBMemo4");
        cxDBMemo5 = lessonMemo(EquipmentTab, "cxDBMemo5");
        g->addRow(QStringLiteral("Наглядные пособия"), cxDBMemo2);
        g->addRow(QStringLiteral("Фонд оценочных средств"), cxDBMemo6);
        g->addRow(QStringLiteral("Аудиовизуальные средства обучения"), cxDBMemo4);
        g->addRow(QStringLiteral("Технические средства обучения"), cxDBMemo5);
    }
    page(HomeworkTab, "HomeworkTab", QStringLiteral("Задание на самостоятельную работу"));
    {
        auto *g = new QFormLayout(HomeworkTab);
        cxDBMemo3 = lessonMemo(HomeworkTab, "cxDBMemo3");
        cxDBSpinEdit3 = new QDoubleSpinBox(HomeworkTab);
        cxDBSpinEdit3->setObjectName(QStringLiteral("cxDBSpinEdit3"));
        cxDBSpinEdit3->setRange(0, 9999);
        cxDBSpinEdit3->setSuffix(QStringLiteral(" часов"));
        g->addRow(QStringLiteral("Литература"), cxDBMemo3);
        g->addRow(QStringLiteral("Время на самостоятельную работу"), cxDBSpinEdit3);
    }
    page(RecommendationsTab, "RecommendationsTab", QStringLiteral("Организационно-методические рекомендации"));
    {
        auto *g = new QFormLayout(RecommendationsTab);
        cxDBMemo10 = lessonMemo(RecommendationsTab, "cxDBMemo10");
        cxDBMemo11 = lessonMemo(RecommendationsTab, "cxDBMemo11");
        cxDBMemo12 = lessonMemo(RecommendationsTab, "cxDBMemo12");
        g->addRow(QStringLiteral("Организационно-методические рекомендации"), cxDBMemo10);
        g->addRow(QStringLiteral("Методические рекомендации преподавателю"), cxDBMemo11);
        g->addRow(QStringLiteral("Методические рекомендации обучающимся"), cxDBMemo12);
    }
    page(PlanTableTab, "PlanTableTab", QStringLiteral("Плановая таблица"));
    {
        auto *v = new QVBoxLayout(PlanTableTab);
        auto *bar = new QHBoxLayout;
        bPlanTableAdd = lessonButton(PlanTableTab, bar, "bPlanTableAdd", QStringLiteral("Добавить раздел"));
        bPlanTableAddsub = lessonButton(PlanTableTab, bar, "bPlanTableAddsub", QStringLiteral("Добавить подраздел"));
        bPlanTableDelete = lessonButton(PlanTableTab, bar, "bPlanTableDelete", QStringLiteral("Удалить"));
        bPlanTableUp = lessonButton(PlanTableTab, bar, "bPlanTableUp", QStringLiteral("Выше"));
        bPlanTableDown = lessonButton(PlanTableTab, bar, "bPlanTableDown", QStringLiteral("Ниже"));
        AdvGlowButton2 = lessonButton(PlanTableTab, bar, "AdvGlowButton2", QStringLiteral("Перенести данные из вкладки УМО"));
        bar->addStretch(1);
        v->addLayout(bar);
        vtPlanGrid = new TVirtualStringTree(PlanTableTab);
        vtPlanGrid->setObjectName(QStringLiteral("vtPlanGrid"));
        vtPlanGrid->setColumnCount(2);
        vtPlanGrid->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Время, мин")});
        // The tree never starts editing by itself. A double click calls EditNode, and
        // vtPlanGridEditing then decides whether the cell may be changed.
        vtPlanGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        vtPlanGrid->setWordWrap(true);
        v->addWidget(vtPlanGrid, 2);
        auto *memos = new QHBoxLayout;
        auto *cv = new QVBoxLayout;
        cv->addWidget(new QLabel(QStringLiteral("Содержание"), PlanTableTab));
        pContent = lessonMemo(PlanTableTab, "pContent");
        // The default menu is replaced by a list of the files of the plan table, built anew by
        // FillContentMenu on each request.
        pContent->setContextMenuPolicy(Qt::CustomContextMenu);
        cv->addWidget(pContent);
        auto *qv = new QVBoxLayout;
        qv->addWidget(new QLabel(QStringLiteral("Наглядные пособия, АСО, ТСО"), PlanTableTab));
        pQuestion = lessonMemo(PlanTableTab, "pQuestion");
        qv->addWidget(pQuestion);
        memos->addLayout(cv);
        memos->addLayout(qv);
        v->addLayout(memos, 1);
    }
    page(FilesTab, "FilesTab", QStringLiteral("Файлы"));
    {
        auto *h = new QHBoxLayout(FilesTab);
        FilesLeftPanel = new QWidget(FilesTab);
        FilesLeftPanel->setObjectName(QStringLiteral("FilesLeftPanel"));
        auto *left = new QVBoxLayout(FilesLeftPanel);
        left->setContentsMargins(0, 0, 0, 0);
        fifTeacher = new TFilesInfoFrame(FilesTab);
        fifTeacher->setObjectName(QStringLiteral("fifTeacher"));
        fifTeacher->lCaption->setText(QStringLiteral("Файлы для преподавателей"));
        fifStudents = new TFilesInfoFrame(FilesTab);
        fifStudents->setObjectName(QStringLiteral("fifStudents"));
        fifStudents->lCaption->setText(QStringLiteral("Файлы для обучающихся"));
        left->addWidget(fifTeacher);
        left->addWidget(fifStudents);
        h->addWidget(FilesLeftPanel);
        // The halves follow the page's size.
        FilesTab->installEventFilter(this);
        fifPlanTable = new TFilesInfoFrame(FilesTab);
        fifPlanTable->setObjectName(QStringLiteral("fifPlanTable"));
        fifPlanTable->lCaption->setText(QStringLiteral("Файлы для плановой таблицы тематического плана"));
        h->addWidget(fifPlanTable, 1);
    }
    page(HistoryTab, "HistoryTab", QStringLiteral("Сведения о проведении"));
    {
        auto *v = new QVBoxLayout(HistoryTab);
        HistoryGrid = new TcxTreeList(HistoryTab);
        HistoryGrid->setObjectName(QStringLiteral("HistoryGrid"));
        struct Col
        {
            const char *name;
            const char16_t *caption;
            bool visible;
        };
        // LoadHistory finds these columns by name, so a renamed column has to be renamed there
        // too. The hidden ones have no caption.
        for (const Col &c : {Col{"WEEKIDCol", u"", false}, Col{"GidCol", u"", false}, Col{"SHEIDCol", u"", false},
                             Col{"GroupNameCol", u"Поток (группа)", true}, Col{"LessonDateCol", u"Дата занятия", true},
                             Col{"PairCol", u"Время занятия", true}, Col{"TeacherCol", u"Преподаватель", true},
                             Col{"GradeColumn", u"Ср. балл", true}, Col{"RoomColumn", u"Место проведения", true},
                             Col{"DurationColumn", u"Продолжительность", true}, Col{"PassedColumn", u"Проведено", true}}) {
            TcxTreeListColumn *col = HistoryGrid->CreateColumn();
            col->setName(QString::fromLatin1(c.name));
            col->Caption()->setText(QString::fromUtf16(c.caption));
            col->setVisible(c.visible);
        }
        v->addWidget(HistoryGrid);
    }

    // --- right tabs
    PageControl2 = new QTabWidget(split);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    Panel7 = new QWidget(PageControl2);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    PageControl2->addTab(Panel7, QStringLiteral("Главная"));
    {
        auto *g = new QFormLayout(Panel7);
        cbCathedra = new QComboBox(Panel7);
        cbCathedra->setObjectName(QStringLiteral("cbCathedra"));
        cbterm = lessonEdit(Panel7, "cbterm");
        maintema = lessonEdit(Panel7, "maintema");
        cxDBLookupComboBox3 = lessonEdit(Panel7, "cxDBLookupComboBox3");
        // These three show facts about the topic of the lesson. LoadData fills them from a joined
        // query and they are not part of the field bindings, so SaveData does not write them.
        for (QLineEdit *e : {cbterm, maintema, cxDBLookupComboBox3})
            e->setReadOnly(true);
        cxDBSpinEdit2 = new QDoubleSpinBox(Panel7);
        cxDBSpinEdit2->setObjectName(QStringLiteral("cxDBSpinEdit2"));
        cxDBSpinEdit2->setRange(0, 999);
        cxDBSpinEdit2->setDecimals(0);
        cxDBTextEdit2 = lessonEdit(Panel7, "cxDBTextEdit2", 4);
        edtLessonType = new QComboBox(Panel7);
        edtLessonType->setObjectName(QStringLiteral("edtLessonType"));
        cxDBLookupComboBox4 = lessonEdit(Panel7, "cxDBLookupComboBox4");
        cxDBLookupComboBox4->setReadOnly(true);
        roTermNum = lessonEdit(Panel7, "roTermNum");
        roLTNum = lessonEdit(Panel7, "roLTNum");
        roLTNum->setToolTip(QStringLiteral("Номер по порядку из числа одного указанного вида занятия"));
        g->addRow(QStringLiteral("Кафедра"), cbCathedra);
        g->addRow(QStringLiteral("Семестр"), cbterm);
        g->addRow(QStringLiteral("Номер и наименование раздела и темы"), maintema);
        g->addRow(QStringLiteral("Кол-во часов по теме"), cxDBLookupComboBox3);
        g->addRow(QStringLiteral("Длительность занятия (часов)"), cxDBSpinEdit2);
        g->addRow(QString(), cxDBTextEdit2);
        g->addRow(QStringLiteral("Вид занятия"), edtLessonType);
        g->addRow(QStringLiteral("Всего по виду и по теме"), cxDBLookupComboBox4);
        g->addRow(QStringLiteral("№ занятия (сквозной)"), roTermNum);
        g->addRow(QString(), roLTNum);
    }
    PrintTab = new QWidget(PageControl2);
    PrintTab->setObjectName(QStringLiteral("PrintTab"));
    PageControl2->addTab(PrintTab, QStringLiteral("Печать"));
    {
        auto *g = new QFormLayout(PrintTab);
        cxDBCheckBox1 = new QCheckBox(QStringLiteral("УТВЕРЖДАЮ"), PrintTab);
        cxDBCheckBox1->setObjectName(QStringLiteral("cxDBCheckBox1"));
        cbBoss = new QComboBox(PrintTab);
        cbBoss->setObjectName(QStringLiteral("cbBoss"));
        cbPosition = new QComboBox(PrintTab);
        cbPosition->setObjectName(QStringLiteral("cbPosition"));
        cbPosition->setEditable(true);
        // QDateEdit has no empty state, so the minimum date plays that part: at the minimum the
        // editor shows the special text. The text is one blank because Qt switches the feature off
        // when it is empty.
        auto dateEdit = [this](const char *name) {
            auto *d = new QDateEdit(PrintTab);
            d->setObjectName(QString::fromLatin1(name));
            d->setCalendarPopup(true);
            d->setMinimumDate(LessonNoDate);
            d->setSpecialValueText(QStringLiteral(" "));
            d->setDate(LessonNoDate);
            return d;
        };
        cxDBDateEdit2 = dateEdit("cxDBDateEdit2");
        edtprotokol = lessonEdit(PrintTab, "edtprotokol", 12);
        // Both radio buttons have PrintTab as parent, which makes them exclude each other even
        // though the second one sits in a nested layout.
        rbCathedra = new QRadioButton(QStringLiteral("на заседании кафедры"), PrintTab);
        rbCathedra->setObjectName(QStringLiteral("rbCathedra"));
        rbPMK = new QRadioButton(QStringLiteral("на заседании ПМК №"), PrintTab);
        rbPMK->setObjectName(QStringLiteral("rbPMK"));
        edtPMK = lessonEdit(PrintTab, "edtPMK");
        edtPMK->setEnabled(false);
        cxDBDateEdit1 = dateEdit("cxDBDateEdit1");
        cbAuthor = new QComboBox(PrintTab);
        cbAuthor->setObjectName(QStringLiteral("cbAuthor"));
        AllAuthors = new QCheckBox(QStringLiteral("Показать всех"), PrintTab);
        AllAuthors->setObjectName(QStringLiteral("AllAuthors"));
        cbTemplateText = new QComboBox(PrintTab);
        cbTemplateText->setObjectName(QStringLiteral("cbTemplateText"));
        cbTemplatePLan = new QComboBox(PrintTab);
        cbTemplatePLan->setObjectName(QStringLiteral("cbTemplatePLan"));
        // Item positions equal array positions in both combos. LoadData and SaveData rely on this,
        // since they pass the stored index straight through.
        for (int i = 0; i < 9; ++i) {
            cbTemplateText->addItem(QString::fromUtf16(LessonTextTemplates[i]));
            cbTemplatePLan->addItem(QString::fromUtf16(LessonPlanTemplates[i]));
        }
        g->addRow(QString(), cxDBCheckBox1);
        g->addRow(QStringLiteral("ФИО"), cbBoss);
        g->addRow(QString(), cbPosition);
        g->addRow(QString(), cxDBDateEdit2);
        g->addRow(QStringLiteral("Протокол"), edtprotokol);
        g->addRow(QString(), rbCathedra);
        auto *pmk = new QHBoxLayout;
        pmk->addWidget(rbPMK);
        pmk->addWidget(edtPMK);
        g->addRow(QString(), pmk);
        g->addRow(QString(), cxDBDateEdit1);
        g->addRow(QStringLiteral("Автор"), cbAuthor);
        g->addRow(QString(), AllAuthors);
        g->addRow(QStringLiteral("Шаблон  текста на занятие"), cbTemplateText);
        g->addRow(QStringLiteral("Шаблон плана проведения занятия"), cbTemplatePLan);
        auto *buttons = new QHBoxLayout;
        PrintButton = lessonButton(PrintTab, buttons, "PrintButton", QStringLiteral("Текст (задание) на занятие"), 1);
        AdvGlowButton1 = lessonButton(PrintTab, buttons, "AdvGlowButton1", QStringLiteral("План проведения занятия"), 2);
        g->addRow(buttons);
    }
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    WhoChangeLabel = new QLabel(BottomPanel);
    WhoChangeLabel->setObjectName(QStringLiteral("WhoChangeLabel"));
    // Stays hidden until ShowWhoChanged finds both a person and a time.
    WhoChangeLabel->setVisible(false);
    if (auto *bottom = BottomPanel->layout())
        bottom->addWidget(WhoChangeLabel);

    // --- handlers
    auto *digits = new TLessonDigitsFilter(this);
    for (QLineEdit *e : {cxDBTextEdit1, cxDBTextEdit2, cxDBTextEdit3, roTermNum, roLTNum}) {
        e->installEventFilter(digits);
        // The context menu offers Paste as well, which would go past the key filter.
        e->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // While the form loads, a new selection must not rebuild the people lists, because LoadData
    // calls the handler itself at the right moment.
    connect(cbCathedra, &QComboBox::currentIndexChanged, this, [this] {
        if (!IsUpdating())
            Guard(QStringLiteral("cbCathedraPropertiesChange"), [this] { cbCathedraPropertiesChange(); });
    });
    // activated fires for a choice by the user but not for a change made in code. Whoever refills
    // cbBoss or selects in it therefore has to call cbBossChangeData directly, as
    // cbCathedraPropertiesChange and LoadData do.
    connect(cbBoss, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbBossChangeData"), [this] { cbBossChangeData(); }); });
    connect(AllAuthors, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("AllAuthorsClick"), [this] { AllAuthorsClick(); }); });
    connect(edtLessonType, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("edtLessonTypePropertiesChange"), [this] { edtLessonTypeChange(); }); });
    // These also fire while LoadData sets the stored templates. That is harmless to the changed
    // state because LoadData clears Modified at its end.
    for (QComboBox *c : {cbTemplateText, cbTemplatePLan})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    // textEdited reports typing only, so ShowLessonNumbers can set the text without marking the
    // form.
    connect(roTermNum, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
    for (QRadioButton *r : {rbCathedra, rbPMK})
        connect(r, &QRadioButton::toggled, this, [this] { rbProtocolClick(); });
    // Wraps a handler given as a member pointer in Guard under its own label, so each plan table
    // button needs one line.
    auto on = [this](QAbstractButton *b, const char *label, void (TCourseTemaDetailEditForm::*handler)()) {
        connect(b, &QAbstractButton::clicked, this,
                [this, label, handler] { Guard(QString::fromLatin1(label), [this, handler] { (this->*handler)(); }); });
    };
    on(bPlanTableAdd, "bPlanTableAddClick", &TCourseTemaDetailEditForm::bPlanTableAddClick);
    on(bPlanTableAddsub, "bPlanTableAddsubClick", &TCourseTemaDetailEditForm::bPlanTableAddsubClick);
    on(bPlanTableDelete, "bPlanTableDeleteClick", &TCourseTemaDetailEditForm::bPlanTableDeleteClick);
    on(bPlanTableUp, "bPlanTableUpClick", &TCourseTemaDetailEditForm::bPlanTableUpClick);
    on(bPlanTableDown, "bPlanTableDownClick", &TCourseTemaDetailEditForm::bPlanTableDownClick);
    on(AdvGlowButton2, "AdvGlowButton2Click", &TCourseTemaDetailEditForm::AdvGlowButton2Click);
    for (TAdvGlowButton *b : {PrintButton, AdvGlowButton1}) {
        // The tag is read once and captured by value, so the handler later gets 1 or 2 without
        // asking the button.
        const int tag = b->property("Tag").toInt();
        connect(b, &QAbstractButton::clicked, this,
                [this, tag] { Guard(QStringLiteral("PrintButtonClick"), [this, tag] { PrintButtonClick(tag); }); });
    }
    // The inherited Cancel closes; the literature undo follows it.
    disconnect(CancelButton, &QAbstractButton::clicked, this, nullptr);
    // Connected after the disconnect above, which with a null slot removes whatever this form had
    // on the signal. In the other order the new handler would be removed too.
    connect(CancelButton, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("CancelButtonClick"), [this] { CancelButtonClick(); }); });

    // The tree holds no text of its own for these cells but asks for it, so a change in
    // TLessonPartNode becomes visible only when the node is invalidated.
    vtPlanGrid->OnGetText = [](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, QString &text) {
        const TLessonPartNode *d = PartOf(n);
        text = c == 0 ? d->Name : d->Minutes;
    };
    vtPlanGrid->OnCreateEditor = [](TVirtualStringTree *, PVirtualNode, TColumnIndex) -> std::shared_ptr<IVTEditLink> {
        return std::make_shared<TVirtualEditStringLink>(0, QString());
    };
    vtPlanGrid->OnEditing = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, bool &a) {
        vtPlanGridEditing(n, c, a);
    };
    vtPlanGrid->OnNewText = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex c, const QString &t) {
        vtPlanGridNewText(n, c, t);
    };
    vtPlanGrid->OnFocusChanged = [this](TVirtualStringTree *, PVirtualNode n, TColumnIndex) { vtPlanGridFocusChanged(n); };
    connect(vtPlanGrid, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        Guard(QStringLiteral("vtPlanGridDblClick"), [this, item, column] { vtPlanGrid->EditNode(item, column); });
    });
    // Fires for text set in code as well. vtPlanGridFocusChanged and AdvGlowButton2Click raise
    // m_syncingMemo to keep such changes from being taken for typing.
    connect(pContent, &QPlainTextEdit::textChanged, this, [this] { pContentChange(); });
    connect(pQuestion, &QPlainTextEdit::textChanged, this, [this] { pQuestionChange(); });
    connect(pContent, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(pContent);
        // The plan table menu offers one group of files and inserts a reference number, while the
        // menu of cxDBMemo4 below offers all three groups and inserts the file's caption.
        FillContentMenu(&menu, false, pContent);
        menu.exec(pContent->mapToGlobal(at));
    });
    cxDBMemo4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxDBMemo4, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(cxDBMemo4);
        FillContentMenu(&menu, true, cxDBMemo4);
        menu.exec(cxDBMemo4->mapToGlobal(at));
    });

    // The active pages: literature "Основная", both "Главная".
    PageControl3->setCurrentIndex(0);
    PageControl2->setCurrentWidget(Panel7);
    PageControl1->setCurrentWidget(MainTab);
    // The rooms do not depend on the lesson, so they are read once here, before showBound has to
    // select one of them by key.
    dataModule().FillComboFromSQL(cxDBLookupComboBox5,
                                  QStringLiteral("SELECT rtid, CASE WHEN coalesce(Number, '') = '' THEN Name "
                                                 "ELSE Number || ' / ' || Name END FROM RoomTypes ORDER BY Name"),
                                  false, false);
}

QString TCourseTemaDetailEditForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TCourseTemaDetailEditForm::GetAccessSection() const
{
    return QStringLiteral("Тематическое планирование");
}

int TCourseTemaDetailEditForm::MatchRecordPath(const QString &Path)
{
    // Accepts exactly one numeric folder with a closing backslash: "lesson_detail\15\" gives 15.
    // The pattern is anchored at both ends, so "lesson_detail\15\students\" is not taken for a
    // lesson.
    return ExtractID(QStringLiteral("^lesson_detail\\\\(\\d+)\\\\$"), Path);
}

qint32 TCourseTemaDetailEditForm::LessonId() const
{
    return qint32(xp::varToInt64(ID));
}

// Follows the lesson to its plan and from there to the programme whose books and lesson kinds may
// be used. It queries on every call and gives 0 when there is no such programme.
qint32 TCourseTemaDetailEditForm::PlanProgramme() const
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral(
        "SELECT p.id_curriculum_course FROM course_tema_plan p JOIN course_tema_detail d ON d.course_tema_plan = p.id "
        "WHERE d.id = %d"), {LessonId()}));
    return qint32(VarToIntDef(v, 0));
}

// --- binding of the lesson's fields

namespace {

// The single list of fields that are both shown by LoadData and written by SaveData, so a new
// plain field needs one line here. Values that need more than a conversion, such as protokol_type,
// eventtool, the templates and the lesson numbers, are handled outside it.
QList<LessonBound> lessonBindings(TCourseTemaDetailEditForm *f)
{
    return {{f->edtTitle, "tema", lbText},
            {f->cxDBTextEdit1, "tema_num", lbText},
            {f->edtQuestions, "questions", lbMemo},
            {f->cxDBMemo1, "content", lbMemo},
            {f->cxDBMemo7, "methodical", lbMemo},
            {f->cxDBLookupComboBox5, "place", lbKey},
            {f->cxDBTextEdit3, "tool_number", lbNumber},
            {f->cbcontrol, "control", lbCheckInt},
            {f->MainBooks, "books", lbMemo},
            {f->cbPrintBooks3, "print_books", lbCheckBool},
            {f->ExtraBooks, "additional_books", lbMemo},
            {f->cbPrintBooks2, "print_books2", lbCheckBool},
            {f->cxDBMemo9, "official_books", lbMemo},
            {f->cxDBMemo2, "equipment", lbMemo},
            {f->cxDBMemo6, "test_equipment", lbMemo},
            {f->cxDBMemo4, "audio_equipment", lbMemo},
            {f->cxDBMemo5, "tech_equipment", lbMemo},
            {f->cxDBMemo3, "homework", lbMemo},
            {f->cxDBSpinEdit3, "hw_hours", lbSpin},
            {f->cxDBMemo10, "met_rec", lbMemo},
            {f->cxDBMemo11, "met_rec_teach", lbMemo},
            {f->cxDBMemo12, "met_rec_st", lbMemo},
            {f->cbCathedra, "cid", lbKey},
            {f->cxDBSpinEdit2, "hours", lbSpin},
            {f->cxDBTextEdit2, "theme_number", lbNumber},
            {f->cxDBCheckBox1, "status", lbCheckInt},
            {f->cbBoss, "sign_mid", lbKey},
            {f->cxDBDateEdit2, "confirm_date", lbDate},
            {f->edtprotokol, "protokol", lbText},
            {f->edtPMK, "pmk_num", lbText},
            {f->cxDBDateEdit1, "protokol_date", lbDate},
            {f->cbAuthor, "author", lbKey}};
}

// An absent column and a null both come back as an invalid QVariant, so reading tolerates a table
// without the column. Writing through setLessonField looks the column up with FieldByName instead.
QVariant lessonFieldValue(TqdmTable *T, const char *Name)
{
    TField *f = T->FindField(QString::fromLatin1(Name));
    if (!f || f->IsNull())
        return QVariant();
    return f->AsVariant();
}

// The inverse of boundValue. A null clears the widget in the way its kind allows: empty text,
// unticked, 0, the "no date" value or no selection.
void showBound(const LessonBound &b, const QVariant &v)
{
    const bool none = !v.isValid() || xp::varIsNull(v);
    switch (b.Kind) {
    case lbText:
    case lbNumber:
        static_cast<QLineEdit *>(b.Widget)->setText(none ? QString() : v.toString());
        break;
    case lbMemo:
        static_cast<QPlainTextEdit *>(b.Widget)->setPlainText(none ? QString() : v.toString());
        break;
    case lbCheckInt:
    case lbCheckBool:
        static_cast<QCheckBox *>(b.Widget)->setChecked(!none && v.toBool());
        break;
    case lbSpin:
        static_cast<QDoubleSpinBox *>(b.Widget)->setValue(none ? 0 : v.toDouble());
        break;
    case lbDate: {
        auto *d = static_cast<QDateEdit *>(b.Widget);
        d->setDate(none ? LessonNoDate : v.toDate());
        break;
    }
    case lbKey: {
        auto *c = static_cast<QComboBox *>(b.Widget);
        // A key can be selected only if its item is already in the combo, so the lists must be
        // filled before the bindings are shown. With nothing selected, boundValue gives an empty
        // value for the column.
        if (none || !SelectComboByKey(c, v.toLongLong()))
            c->setCurrentIndex(-1);
        break;
    }
    }
}

QVariant boundValue(const LessonBound &b)
{
    switch (b.Kind) {
    case lbText:
        return static_cast<QLineEdit *>(b.Widget)->text();
    case lbNumber: {
        const QString t = static_cast<QLineEdit *>(b.Widget)->text().trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // "12" becomes the number 12, while an empty field becomes an empty value and not 0.
        return ok ? QVariant(n) : QVariant();
    }
    case lbMemo:
        return static_cast<QPlainTextEdit *>(b.Widget)->toPlainText();
    case lbCheckInt:
        // The two check box kinds differ in type only: this one gives 1 or 0 for integer columns,
        // the next one a real boolean.
        return static_cast<QCheckBox *>(b.Widget)->isChecked() ? 1 : 0;
    case lbCheckBool:
        return static_cast<QCheckBox *>(b.Widget)->isChecked();
    case lbSpin:
        return static_cast<QDoubleSpinBox *>(b.Widget)->value();
    case lbDate: {
        const QDate d = static_cast<QDateEdit *>(b.Widget)->date();
        // The blank position of the editor goes back to an empty value, so the placeholder date
        // never reaches the table through the bindings.
        return d <= LessonNoDate ? QVariant() : QVariant(d);
    }
    case lbKey: {
        const qint64 key = GetSelectedKey(static_cast<QComboBox *>(b.Widget), 0);
        // Key 0 means nothing is selected and is written as an empty value. Other keys are
        // narrowed to qint32 before they go to the column.
        return key == 0 ? QVariant() : QVariant(qint32(key));
    }
    }
    return QVariant();
}

void setLessonField(TqdmTable *T, const char *Name, const QVariant &V)
{
    TField *f = T->FieldByName(QString::fromLatin1(Name));
    // An invalid or null value clears the field. This is how the empty results of boundValue
    // become nulls in the row.
    if (!V.isValid() || xp::varIsNull(V))
        f->Clear();
    else
        f->SetAsVariant(V);
}

} // namespace

void TCourseTemaDetailEditForm::FormShow()
{
    TxpEditForm::FormShow();
    cxDBSpinEdit3->setDecimals(2);
    // The list of books takes the place of the memo on screen, but the memo stays bound to the
    // books column. Its text is still loaded, saved and handed to the printed report.
    MainBooks->setVisible(false);
    MainBooks->setReadOnly(true);
    MainBooksList->setVisible(true);
}

void TCourseTemaDetailEditForm::ShowWhoChanged()
{
    // Hidden first, so that the early returns below cannot leave the previous lesson's name on
    // screen.
    WhoChangeLabel->setVisible(false);
    const QVariant who = lessonFieldValue(Table, "whochange_mid");
    const QVariant when = lessonFieldValue(Table, "whenchange");
    if (!who.isValid() || !when.isValid())
        return;
    const QDateTime at = when.toDateTime();
    // A time that cannot be read, or one not later than the "no date" value, counts as never
    // changed.
    if (!at.isValid() || at.date() <= LessonNoDate)
        return;
    QString name;
    dataModule().GetStringFromSQL(name, xp::format(QStringLiteral(
        "SELECT concat_ws(' ', trim(lastname), trim(firstname), trim(patronymic)) FROM people WHERE mid = %d"),
        {who.toInt()}));
    WhoChangeLabel->setText(QStringLiteral("Изменил: ") + name + QStringLiteral("\r\n")
                            + at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    WhoChangeLabel->setVisible(true);
}

void TCourseTemaDetailEditForm::LoadData()
{
    // Handlers that test IsUpdating stay quiet until EndUpdate. The steps in between depend on
    // their order: first the files, tables and lists, then the row's values that select from them,
    // then the texts derived from the selection.
    BeginUpdate();
    TxpEditForm::LoadData();
    ShowWhoChanged();
    for (QLineEdit *e : {roTermNum, roLTNum}) {
        // A lesson with a single number can be renumbered by hand. Otherwise the fields show a
        // computed series and are locked, and SaveData uses the read-only state to tell the two
        // cases apart.
        e->setEnabled(SingleNumber);
        e->setReadOnly(!SingleNumber);
    }
    const qint32 lesson = LessonId();
    struct FrameSetup
    {
        TFilesInfoFrame *Frame;
        const char *Folder;
        const char *Column;
    };
    // The three frames share one setup and differ in folder and flag column. For lesson 15 the
    // students' frame works in "lesson_detail\15\students\".
    for (const FrameSetup &s : {FrameSetup{fifTeacher, "lesson_detail\\%d\\", "teacher_access"},
                                FrameSetup{fifStudents, "lesson_detail\\%d\\students\\", "student_access"},
                                FrameSetup{fifPlanTable, "lesson_detail\\%d\\plantable", "plan_table"}}) {
        s.Frame->Connection = dataModule().qdmConnection();
        s.Frame->FolderPath = xp::format(QString::fromLatin1(s.Folder), {lesson});
        s.Frame->FlagColumn = QString::fromLatin1(s.Column);
        // Comes last in the loop, once the connection, the folder and the flag column are set for
        // the lesson.
        s.Frame->SyncWithServer();
    }
    LoadPlanTable();
    LoadHistory();
    ShowLessonNumbers();
    FillCathedras();
    for (int type = 1; type <= 2; ++type)
        LoadProgrammeBooks(type);
    // 1 is a meeting of the cathedra and 2 one of the ПМК. A null reads as 0, which ticks neither.
    const int protocol = VarToIntDef(lessonFieldValue(Table, "protokol_type"), 0);
    rbCathedra->setChecked(protocol == 1);
    rbPMK->setChecked(protocol == 2);
    // A lesson without a stored template starts with the first one.
    cbTemplateText->setCurrentIndex(VarToIntDef(lessonFieldValue(Table, "template_text"), 0));
    cbTemplatePLan->setCurrentIndex(VarToIntDef(lessonFieldValue(Table, "template_plan"), 0));
    FillLessonKinds();
    for (int type = 1; type <= 2; ++type)
        LoadLessonBooks(type);
    // The people lists follow the cathedra; the row's values are shown last.
    cbCathedraPropertiesChange();
    // Runs after the combos were filled, as a key needs its item. It also replaces the head that
    // cbCathedraPropertiesChange preselected with the one stored in sign_mid.
    for (const LessonBound &b : lessonBindings(this))
        showBound(b, lessonFieldValue(Table, b.Field));
    // Selecting the head in code does not fire activated, so the positions still belong to the
    // preselected person until this call.
    cbBossChangeData();
    // Sets the state of the ПМК number after both its text and the radio buttons are loaded.
    // Unless ПМК is ticked, this also empties the number.
    rbProtocolClick();
    {
        QVariant topic;
        auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
            "SELECT tl.name AS term_name, o.title_index, o.title, (SELECT sum(h.hours) FROM curriculum_course_detail_hours h "
            "WHERE h.id_curriculum_course_details = d.id_curriculum_course_details) AS \"Hours_total\" "
            "FROM course_tema_detail t JOIN curriculum_course_details d ON d.id_curriculum_course_details = "
            "t.id_curriculum_course_details LEFT JOIN termslist tl ON tl.tlid = d.tlid LEFT JOIN organizations o ON o.oid = d.oid "
            "WHERE t.id = %d"), {lesson}));
        // Without a row the three topic fields keep what they had.
        if (!q->Eof()) {
            auto text = [&q](const char16_t *n) {
                TField *f = q->FieldByName(n);
                return f->IsNull() ? QString() : f->AsString();
            };
            cbterm->setText(text(u"term_name"));
            maintema->setText(QStringList{text(u"title_index"), text(u"title")}.join(u' ').trimmed());
            cxDBLookupComboBox3->setText(text(u"Hours_total"));
        }
    }
    // Shows the hours of the loaded kind. It runs before EndUpdate so that it does not mark the
    // form as changed.
    edtLessonTypeChange();
    EndUpdate();
    // The flags are cleared after the last handler has run, because some of the signals raised
    // while loading mark the form without asking IsUpdating.
    Modified = false;
    PlanTableChanged = false;
}

// A lesson of 4 hours with num 7 and lt_num 2 shows "7,8" and "2,3". With SingleNumber set it
// shows just 7 and 2. The stored columns hold the first number only.
void TCourseTemaDetailEditForm::ShowLessonNumbers()
{
    const int hours = VarToIntDef(lessonFieldValue(Table, "hours"), 0);
    auto text = [this](const char *n) {
        const QVariant v = lessonFieldValue(Table, n);
        return v.isValid() ? v.toString() : QString();
    };
    roTermNum->setText(lessonNumbers(text("num"), hours, SingleNumber));
    roLTNum->setText(lessonNumbers(text("lt_num"), hours, SingleNumber));
}

void TCourseTemaDetailEditForm::FillCathedras()
{
    // clear and the first addItem both change the current index. Blocking the signals avoids
    // needless rebuilds of the people lists when this is called.
    cbCathedra->blockSignals(true);
    cbCathedra->clear();
    // Offers the cathedras tied to the course of the lesson's plan, with the main one first and
    // the rest by short name.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT c.idcathedra, coalesce(nullif(c.\"ShortName\", ''), c.cathedra) AS name FROM course2cathedra cc "
        "JOIN cathedras c ON c.idcathedra = cc.cathedraid WHERE cc.cid = (SELECT p.cid FROM course_tema_plan p "
        "JOIN course_tema_detail d ON d.course_tema_plan = p.id WHERE d.id = %d) "
        "ORDER BY (coalesce(cc.is_main, 0) <> 0) DESC, c.\"ShortName\""), {LessonId()}));
    for (; !q->Eof(); q->Next())
        cbCathedra->addItem(q->FieldByName(u"name")->AsString(), q->FieldByName(u"idcathedra")->AsInteger());
    SelectComboByKey(cbCathedra, VarToIntDef(lessonFieldValue(Table, "cid"), 0));
    cbCathedra->blockSignals(false);
}

// Rebuilds the heads and authors for the chosen cathedra, or for all of them when none is chosen,
// and tries to keep the current people. LoadData, the cathedra combo and the unticked "Показать
// всех" box all come through here.
void TCourseTemaDetailEditForm::cbCathedraPropertiesChange()
{
    const qint64 cathedra = GetSelectedKey(cbCathedra, 0);
    // Both choices are remembered before the lists are cleared, or there would be nothing left to
    // restore.
    const qint64 boss = GetSelectedKey(cbBoss, 0), author = GetSelectedKey(cbAuthor, 0);
    const QString where = cathedra == 0 ? QStringLiteral("true") : xp::format(QStringLiteral("c.idcathedra = %d"), {cathedra});
    cbBoss->clear();
    // Chiefs come first with sort 0 and their deputies follow with sort 1. A deputy equal to the
    // chief is left out, and so are rows marked pos_overlay. The same filter text is used in both
    // halves of the union.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT b.mid, (SELECT %s) AS \"ФИО\", b.sort FROM ("
        "SELECT DISTINCT c.\"Chief\" AS mid, 0 AS sort FROM cathedras c WHERE %s AND coalesce(c.\"Chief\", 0) > 0 "
        "UNION SELECT DISTINCT cp.deputy_mid, 1 FROM cathedras c JOIN cathedra_personnel cp ON cp.cid = c.idcathedra "
        "AND cp.mid = c.\"Chief\" WHERE %s AND coalesce(cp.deputy_mid, 0) > 0 AND cp.deputy_mid <> c.\"Chief\" "
        "AND NOT coalesce(cp.pos_overlay, false)) b ORDER BY b.sort, 2"),
        {lessonPersonName(QStringLiteral("b.mid"), 1), where, where}));
    // One person can be chief of one cathedra and deputy in another, which gives two rows with
    // different sort. The first one wins, so such a person is listed once, among the chiefs.
    for (; !q->Eof(); q->Next())
        if (cbBoss->findData(q->FieldByName(u"mid")->AsInteger()) < 0)
            cbBoss->addItem(q->FieldByName(u"ФИО")->AsString(), q->FieldByName(u"mid")->AsInteger());
    // If the former head is not in the new list, the first entry is taken, which is a chief when
    // there is one.
    if (!SelectComboByKey(cbBoss, boss))
        cbBoss->setCurrentIndex(cbBoss->count() > 0 ? 0 : -1);
    cbBossChangeData();
    const QString staffWhere = cathedra == 0 ? QStringLiteral("true") : xp::format(QStringLiteral("cp.cid = %d"), {cathedra});
    cbAuthor->clear();
    // Staff rows count only where the position equals the one in the person's file, so other posts
    // held in the cathedra do not bring a person into this list.
    auto s = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT a.mid, (SELECT %s) AS \"ФИО\" FROM (SELECT DISTINCT cp.mid FROM cathedra_personnel cp "
        "JOIN xp_personal_file pf ON pf.mid = cp.mid AND pf.\"Position\" = cp.positionid "
        "WHERE %s AND coalesce(cp.mid, 0) > 0) a ORDER BY 2"),
        {lessonPersonName(QStringLiteral("a.mid"), 0), staffWhere}));
    for (; !s->Eof(); s->Next())
        cbAuthor->addItem(s->FieldByName(u"ФИО")->AsString(), s->FieldByName(u"mid")->AsInteger());
    // Unlike the head, the author is not replaced by a guess. Adding items to an empty combo
    // selects the first one by itself, so the selection is removed explicitly.
    if (!SelectComboByKey(cbAuthor, author))
        cbAuthor->setCurrentIndex(-1);
    if (!IsUpdating())
        MarkChanged();
}

void TCourseTemaDetailEditForm::cbBossChangeData()
{
    // The list of positions belongs to the selected head. It is emptied first, so it stays empty
    // when nobody is selected.
    const qint64 mid = GetSelectedKey(cbBoss, 0);
    cbPosition->clear();
    if (mid == 0)
        return;
    // The person's own positions come first, then those they stand in for, with the deputy_type in
    // front of the name. The first one found becomes the suggestion, and the field stays editable
    // for other wording.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT name FROM (SELECT ps.name, 1 AS sort FROM cathedra_personnel cp JOIN positions ps ON ps.pid = cp.positionid "
        "WHERE cp.mid = %0:d UNION ALL SELECT concat_ws(' ', cp.deputy_type, ps.name), 2 FROM cathedra_personnel cp "
        "JOIN positions ps ON ps.pid = cp.positionid WHERE cp.deputy_mid = %0:d) x WHERE coalesce(name, '') <> '' "
        "ORDER BY sort"), {mid}));
    for (; !q->Eof(); q->Next())
        cbPosition->addItem(q->FieldByName(u"name")->AsString());
    if (cbPosition->count() > 0)
        cbPosition->setCurrentIndex(0);
}

void TCourseTemaDetailEditForm::AllAuthorsClick()
{
    // Unticking goes back to the staff of the cathedra by way of the full rebuild, which also
    // keeps the author if that person is in the shorter list.
    if (!AllAuthors->isChecked()) {
        cbCathedraPropertiesChange();
        return;
    }
    const qint64 author = GetSelectedKey(cbAuthor, 0);
    cbAuthor->clear();
    auto s = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT a.mid, (SELECT %s) AS \"ФИО\" FROM (SELECT DISTINCT t.mid FROM teachers t JOIN people p ON p.mid = t.mid) a "
        "ORDER BY 2"), {lessonPersonName(QStringLiteral("a.mid"), 0)}));
    for (; !s->Eof(); s->Next())
        cbAuthor->addItem(s->FieldByName(u"ФИО")->AsString(), s->FieldByName(u"mid")->AsInteger());
    SelectComboByKey(cbAuthor, author);
}

// Offers the kinds of lesson that the programme of the plan knows, in their sorting order, and
// selects the stored eventtool.
void TCourseTemaDetailEditForm::FillLessonKinds()
{
    edtLessonType->blockSignals(true);
    edtLessonType->clear();
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT typeid, typename FROM (SELECT DISTINCT typeid, typename, sorting FROM vw_curriculum_education_programms_eventtools "
        "WHERE id_curriculum_course = %d) v ORDER BY sorting, typename"), {PlanProgramme()}));
    // DISTINCT covers the sorting column too, so a kind with two sorting values would arrive
    // twice. The key test keeps the first of them.
    for (; !q->Eof(); q->Next())
        if (edtLessonType->findData(q->FieldByName(u"typeid")->AsInteger()) < 0)
            edtLessonType->addItem(q->FieldByName(u"typename")->AsString(), q->FieldByName(u"typeid")->AsInteger());
    // Qt selects the first item added to an empty combo. A lesson without a known kind has to be
    // reset to none, or it would appear to have that first kind.
    if (!SelectComboByKey(edtLessonType, VarToIntDef(lessonFieldValue(Table, "eventtool"), 0)))
        edtLessonType->setCurrentIndex(-1);
    edtLessonType->blockSignals(false);
}

void TCourseTemaDetailEditForm::edtLessonTypeChange()
{
    QString hours;
    // Reads the hours planned for this kind within the lesson's topic. The kind comes from the
    // combo and not from the row, so the figure follows an unsaved choice.
    dataModule().GetStringFromSQL(hours, xp::format(QStringLiteral(
        "SELECT h.hours AS part_detail FROM curriculum_course_detail_hours h JOIN course_tema_detail d "
        "ON d.id_curriculum_course_details = h.id_curriculum_course_details WHERE d.id = %d AND h.typeid = %d"),
        {LessonId(), GetSelectedKey(edtLessonType, 0)}));
    cxDBLookupComboBox4->setText(hours);
    if (!IsUpdating())
        MarkChanged();
}

void TCourseTemaDetailEditForm::rbProtocolClick()
{
    // The number can be typed only while ПМК is ticked and the form is not read-only. Choosing the
    // other option empties it, so no stale number is saved or printed.
    edtPMK->setEnabled(rbPMK->isChecked() && !ReadOnly);
    if (!rbPMK->isChecked())
        edtPMK->clear();
}

// --- lessons held

void TCourseTemaDetailEditForm::LoadHistory()
{
    HistoryGrid->BeginUpdate();
    HistoryGrid->Clear();
    // Finds the scheduled classes that used this lesson. For each class the recorded fact decides
    // first, then the module planned for that week, then the lesson set on the schedule entry
    // itself, so a class that was held with another lesson is not listed here. Names of groups
    // come from the history of that school year when there is one. The average grade stays null
    // when nothing was counted, which also avoids a division by zero.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT v.week_id, v.gid, v.lesson_date, "
        "CASE WHEN coalesce(g.owner_gid, 0) <> 0 THEN concat_ws(' / ', coalesce(gh.name, g.name), coalesce(oh.name, og.name)) "
        "ELSE coalesce(gh.name, g.name) END AS group_name, pr.name AS pair, "
        "(SELECT string_agg(xp_format_fio(p.lastname, p.firstname, p.patronymic, 1), ', ' ORDER BY u.n) "
        "FROM unnest(s.teacher_mid) WITH ORDINALITY u(mid, n) JOIN people p ON p.mid = u.mid) AS teachers, "
        "(SELECT CASE WHEN sum(xp_count_grade(gr.grade)) > 0 THEN round(sum(xp_sum_grade(gr.grade)) / "
        "sum(xp_count_grade(gr.grade)), 2) END FROM qdm_sh_grades gr WHERE gr.sheid = v.sheid AND gr.week_id = v.week_id) AS grade, "
        "(SELECT string_agg(r.short_name, ', ' ORDER BY u.n) FROM unnest(s.rid) WITH ORDINALITY u(rid, n) "
        "JOIN rooms r ON r.rid = u.rid) AS rooms, "
        "(SELECT sum(pp.stoptime - pp.starttime) FROM periods pp WHERE pp.lid = s.period "
        "OR pp.lid = ANY(coalesce(s.extra_periods, '{}'::integer[]))) AS duration, "
        "EXISTS (SELECT 1 FROM qdm_sh_module_fact f WHERE f.sheid = v.sheid AND f.week_id = v.week_id) AS passed "
        "FROM vw_schedule v JOIN qdm_schedule s ON s.sheid = v.sheid "
        "LEFT JOIN groupname g ON g.gid = v.gid LEFT JOIN groupname og ON og.gid = g.owner_gid "
        "LEFT JOIN group_history gh ON gh.gid = v.gid AND gh.school_year = v.school_year "
        "LEFT JOIN group_history oh ON oh.gid = g.owner_gid AND oh.school_year = v.school_year "
        "LEFT JOIN periods pr ON pr.lid = s.period "
        "WHERE coalesce((SELECT f.course_tema_detail FROM qdm_sh_module_fact f WHERE f.sheid = v.sheid AND f.week_id = v.week_id "
        "ORDER BY f.sh_mod_fact_id LIMIT 1), (SELECT m.course_tema_detail FROM qdm_schedule_modules m WHERE m.sheid = v.sheid "
        "AND m.week_id = v.week_id ORDER BY m.sh_mod_id LIMIT 1), s.course_tema_detail_id) = %d "
        "ORDER BY v.lesson_date, pr.starttime, gh.year, group_name"), {LessonId()}));
    bool graded = false;
    int rows = 0;
    for (; !q->Eof(); q->Next(), ++rows) {
        TcxTreeListNode *n = HistoryGrid->Add();
        // A null becomes an invalid QVariant. The test for grades below depends on this
        // difference.
        auto value = [&q](const char16_t *name) {
            TField *f = q->FieldByName(name);
            return f->IsNull() ? QVariant() : f->AsVariant();
        };
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("WEEKIDCol"))->GetItemIndex(), value(u"week_id"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("GidCol"))->GetItemIndex(), value(u"gid"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("GroupNameCol"))->GetItemIndex(), value(u"group_name"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("LessonDateCol"))->GetItemIndex(), value(u"lesson_date"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("PairCol"))->GetItemIndex(), value(u"pair"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("TeacherCol"))->GetItemIndex(), value(u"teachers"));
        const QVariant grade = value(u"grade");
        // One class with an average is enough to set the flag.
        graded = graded || grade.isValid();
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("GradeColumn"))->GetItemIndex(), grade);
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("RoomColumn"))->GetItemIndex(), value(u"rooms"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("DurationColumn"))->GetItemIndex(), value(u"duration"));
        n->setValue(HistoryGrid->ColumnByName(QStringLiteral("PassedColumn"))->GetItemIndex(), value(u"passed"));
    }
    HistoryGrid->EndUpdate();
    if (graded) {
        // The hint warns the user, before the title or the questions are edited, that grades
        // already exist for this lesson. The fields remain editable.
        edtTitle->setToolTip(QStringLiteral("Существуют выставленные оценки"));
        edtQuestions->setToolTip(QStringLiteral("Существуют выставленные оценки"));
    }
    if (rows > 0) {
        // The number of classes goes into the tab caption, and the page is brought to the front,
        // so a lesson that has been scheduled opens on its history. A lesson without rows keeps
        // its current page.
        PageControl1->setTabText(PageControl1->indexOf(HistoryTab), xp::format(QStringLiteral("Сведения о проведении (%d)"), {rows}));
        PageControl1->setCurrentWidget(HistoryTab);
    }
}

// --- the plan table

TLessonPartNode *TCourseTemaDetailEditForm::PartOf(QTreeWidgetItem *Node)
{
    return TVirtualStringTree::GetNodeData<TLessonPartNode>(Node);
}

QTreeWidgetItem *TCourseTemaDetailEditForm::TotalNode() const
{
    // The total is recognised by its place as the last top-level row, not by its name. Code that
    // adds or moves a section therefore has to keep it in front of this row, or the section would
    // be treated as the total and left out of the save.
    const int n = vtPlanGrid->topLevelItemCount();
    return n > 0 ? vtPlanGrid->topLevelItem(n - 1) : nullptr;
}

bool TCourseTemaDetailEditForm::IsTotal(QTreeWidgetItem *Node) const
{
    return Node && Node == TotalNode();
}

void TCourseTemaDetailEditForm::LoadPlanTable()
{
    // While this is set, focus changes are ignored. The memos would otherwise be filled from rows
    // that are still being read.
    m_loadingPlan = true;
    vtPlanGrid->Clear();
    const qint32 lesson = LessonId();
    // The order matters: a section has num 0 and so comes before its subsections, which look for
    // it among the rows already added.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT id, part, num, part_time, name, content, questions FROM lesson_parts WHERE course_tema_detail = %d "
        "ORDER BY part, num"), {lesson}));
    auto text = [&q](const char16_t *name) {
        TField *f = q->FieldByName(name);
        return f->IsNull() ? QString() : f->AsString();
    };
    for (; !q->Eof(); q->Next()) {
        // The total is always built anew below. A stored one would appear as an ordinary section
        // and count into the sum.
        if (text(u"name") == QStringLiteral("ИТОГО"))
            continue;
        const int part = text(u"part").toInt(), num = text(u"num").toInt();
        QTreeWidgetItem *parent = nullptr;
        // A row with num above 0 goes under the section of the same part. For part 1, num 2 the
        // search stops at the top-level row with Part 1. If there is none, parent stays null and
        // the row becomes a section.
        if (num > 0)
            for (int i = 0; i < vtPlanGrid->topLevelItemCount() && !parent; ++i)
                if (PartOf(vtPlanGrid->topLevelItem(i))->Part == part)
                    parent = vtPlanGrid->topLevelItem(i);
        QTreeWidgetItem *n = vtPlanGrid->AddChild(parent);
        TLessonPartNode *d = PartOf(n);
        d->Id = text(u"id").toInt();
        d->Lesson = lesson;
        d->Part = part;
        d->Num = num;
        d->Minutes = text(u"part_time");
        d->Name = text(u"name");
        d->Content = text(u"content");
        d->Questions = text(u"questions");
    }
    // A lesson without stored parts starts with the usual three sections at 0 minutes. They do not
    // set PlanTableChanged, so just opening the lesson does not write them.
    if (vtPlanGrid->topLevelItemCount() == 0) {
        const char16_t *const names[3] = {u"Вводная часть", u"Основная часть", u"Заключительная часть"};
        for (int i = 0; i < 3; ++i) {
            TLessonPartNode *d = PartOf(vtPlanGrid->AddChild(nullptr));
            d->Lesson = lesson;
            d->Part = i;
            d->Minutes = QStringLiteral("0");
            d->Name = QString::fromUtf16(names[i]);
        }
    }
    // There is at least one row here, either from the table or from the defaults, so the last
    // index is valid.
    const int last = PartOf(vtPlanGrid->topLevelItem(vtPlanGrid->topLevelItemCount() - 1))->Part;
    TLessonPartNode *total = PartOf(vtPlanGrid->AddChild(nullptr));
    total->Lesson = lesson;
    total->Part = last + 1;
    total->Minutes = QStringLiteral("0");
    total->Name = QStringLiteral("ИТОГО");
    vtPlanGrid->expandAll();
    QTreeWidgetItem *first = vtPlanGrid->topLevelItem(0);
    vtPlanGrid->SetFocusedNode(first);
    vtPlanGrid->SetSelected(first, true);
    // Needs the total row in place, because CalcSums leaves the last top-level row out of the sum
    // and writes the result into it.
    CalcSums();
    m_loadingPlan = false;
    // The focus change made above was ignored, so the memos are filled for the first row by hand
    // once the flag is down.
    vtPlanGridFocusChanged(first);
}

// A section with subsections gets their sum, and one without keeps its own minutes. Subsections of
// 20 and 25 make 45, and with plain sections of 10 and 5 the total is 60. Text that is not a
// number counts as 0. It has to run after each change of rows or minutes.
void TCourseTemaDetailEditForm::CalcSums()
{
    int all = 0;
    // The bound i + 1 leaves out the last row, which is the total itself.
    for (int i = 0; i + 1 < vtPlanGrid->topLevelItemCount(); ++i) {
        QTreeWidgetItem *section = vtPlanGrid->topLevelItem(i);
        TLessonPartNode *d = PartOf(section);
        if (section->childCount() > 0) {
            int sum = 0;
            for (int c = 0; c < section->childCount(); ++c)
                sum += PartOf(section->child(c))->Minutes.toInt();
            d->Minutes = QString::number(sum);
        }
        all += d->Minutes.toInt();
    }
    if (QTreeWidgetItem *total = TotalNode())
        PartOf(total)->Minutes = QString::number(all);
    for (QTreeWidgetItem *n = vtPlanGrid->GetFirst(); n; n = vtPlanGrid->GetNext(n))
        vtPlanGrid->InvalidateNode(n);
}

// Walks the tree from top to bottom and numbers it by position. Sections get 0, 1, 2 and so on
// with Num 0, and a subsection takes the part of the row above and its Num plus 1. Two subsections
// under section 1 become 1.1 and 1.2. The row above exists for each subsection, since its section
// is visited first.
void TCourseTemaDetailEditForm::Renumber()
{
    int part = -1;
    QTreeWidgetItem *above = nullptr;
    for (QTreeWidgetItem *n = vtPlanGrid->GetFirst(); n; n = vtPlanGrid->GetNext(n)) {
        TLessonPartNode *d = PartOf(n);
        if (!n->parent()) {
            d->Part = ++part;
            d->Num = 0;
        } else {
            const TLessonPartNode *a = PartOf(above);
            d->Part = a->Part;
            d->Num = a->Num + 1;
        }
        above = n;
    }
}

void TCourseTemaDetailEditForm::MarkPlanChanged()
{
    // Two flags with different use: this one makes SavePlanTable rewrite the parts, while
    // MarkChanged tells the form that something is to be saved.
    PlanTableChanged = true;
    MarkChanged();
}

QStringList TCourseTemaDetailEditForm::PlanRows() const
{
    QStringList r;
    for (QTreeWidgetItem *n = vtPlanGrid->GetFirst(); n; n = vtPlanGrid->GetNext(n)) {
        const TLessonPartNode *d = PartOf(n);
        // Name and minutes are filled in by one arg call. Chained calls would look for
        // placeholders again in the name just inserted, so a name containing "%4" would spoil the
        // line.
        r << QStringLiteral("%1.%2 %3 %4").arg(d->Part).arg(d->Num).arg(d->Name, d->Minutes);
    }
    return r;
}

void TCourseTemaDetailEditForm::bPlanTableAddClick()
{
    // Fetched before the new row is added. AddChild appends at the end, and from then on TotalNode
    // would return the new row instead.
    QTreeWidgetItem *total = TotalNode();
    QTreeWidgetItem *n = vtPlanGrid->AddChild(nullptr);
    if (total)
        vtPlanGrid->MoveTo(n, total, TVTNodeAttachMode::amInsertBefore);
    TLessonPartNode *d = PartOf(n);
    d->Lesson = LessonId();
    d->Name = QStringLiteral("Новый раздел");
    d->Minutes = QStringLiteral("0");
    // Numbers before sums and both before the save flag: the inserted section pushes the parts
    // behind it, including the total, up by one.
    Renumber();
    CalcSums();
    vtPlanGrid->SetFocusedNode(n);
    MarkPlanChanged();
}

void TCourseTemaDetailEditForm::bPlanTableAddsubClick()
{
    QTreeWidgetItem *focused = vtPlanGrid->FocusedNode();
    if (!focused) {
        ShowInformation(QStringLiteral("Выделите раздел для создания подраздела"));
        return;
    }
    // The total must stay without children, as its minutes are the result of CalcSums.
    if (IsTotal(focused)) {
        ShowInformation(QStringLiteral("К разделу ИТОГО нельзя добавить подраздел"));
        return;
    }
    QTreeWidgetItem *n = nullptr;
    // With a section focused, the new row goes to the end of its subsections. With a subsection
    // focused, it goes right behind that one in the same section, so the tree never gets a third
    // level.
    if (!focused->parent()) {
        n = vtPlanGrid->AddChild(focused);
        focused->setExpanded(true);
    } else {
        QTreeWidgetItem *section = focused->parent();
        // AddChild can only append, so the row is taken out and put back at its place. With the
        // focused subsection at index 1 it lands at index 2.
        n = vtPlanGrid->AddChild(section);
        section->removeChild(n);
        section->insertChild(section->indexOfChild(focused) + 1, n);
    }
    TLessonPartNode *d = PartOf(n);
    d->Lesson = LessonId();
    d->Name = QStringLiteral("Подраздел");
    d->Minutes = QStringLiteral("0");
    Renumber();
    CalcSums();
    vtPlanGrid->SetFocusedNode(n);
    MarkPlanChanged();
}

void TCourseTemaDetailEditForm::bPlanTableDeleteClick()
{
    QTreeWidgetItem *focused = vtPlanGrid->FocusedNode();
    if (!focused) {
        ShowInformation(QStringLiteral("Выделите раздел или подраздел для удаления."));
        return;
    }
    if (IsTotal(focused)) {
        ShowInformation(QStringLiteral("Раздел ИТОГО удалить нельзя."));
        return;
    }
    // Deleting a section removes the subsections under it as well. The parts behind it then move
    // up in Renumber.
    vtPlanGrid->DeleteNode(focused);
    Renumber();
    CalcSums();
    MarkPlanChanged();
}

// Moves a row by one place among its siblings. A subsection stays within its section, and a
// section takes its subsections along.
void TCourseTemaDetailEditForm::moveRow(bool Up)
{
    QTreeWidgetItem *focused = vtPlanGrid->FocusedNode();
    if (!focused) {
        ShowInformation(QStringLiteral("Выделите строку чтобы подвинуть её."));
        return;
    }
    if (IsTotal(focused)) {
        ShowInformation(Up ? QStringLiteral("Раздел ИТОГО нельзя передвинуть.") : QStringLiteral("Раздел ИТОГО нельзя подвинуть."));
        return;
    }
    QTreeWidgetItem *parent = focused->parent();
    const int index = parent ? parent->indexOfChild(focused) : vtPlanGrid->indexOfTopLevelItem(focused);
    const int count = parent ? parent->childCount() : vtPlanGrid->topLevelItemCount();
    const int target = Up ? index - 1 : index + 1;
    // other stays null at either end of the siblings. For the last real section the neighbour
    // below is the total, which is refused too, because the total must remain the last row.
    QTreeWidgetItem *other = target >= 0 && target < count
                                 ? (parent ? parent->child(target) : vtPlanGrid->topLevelItem(target))
                                 : nullptr;
    if (!other || IsTotal(other)) {
        ShowInformation(QStringLiteral("Невозможно подвинуть строку."));
        return;
    }
    // Moving up places the row before its neighbour, moving down after it. The focus is set again
    // afterwards so that repeated clicks keep moving the same row.
    vtPlanGrid->MoveTo(focused, other, Up ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter);
    vtPlanGrid->SetFocusedNode(focused);
    Renumber();
    CalcSums();
    MarkPlanChanged();
}

void TCourseTemaDetailEditForm::bPlanTableUpClick()
{
    moveRow(true);
}

void TCourseTemaDetailEditForm::bPlanTableDownClick()
{
    moveRow(false);
}

void TCourseTemaDetailEditForm::vtPlanGridEditing(QTreeWidgetItem *Node, int Column, bool &Allowed)
{
    // The total is computed and cannot be edited. The minutes of a section with subsections are
    // locked as well, because the next CalcSums would replace what was typed, but its name can be
    // changed.
    Allowed = !ReadOnly && Node && !IsTotal(Node) && !(Column == 1 && !Node->parent() && Node->childCount() > 0);
}

void TCourseTemaDetailEditForm::vtPlanGridNewText(QTreeWidgetItem *Node, int Column, const QString &Text)
{
    if (!Node || IsTotal(Node))
        return;
    TLessonPartNode *d = PartOf(Node);
    if (Column == 0) {
        // The reopening is queued so that the current editor can finish closing before the next
        // one opens on the same cell.
        if (Text.trimmed().isEmpty()) {
            // A row keeps a name: the editor opens again on the cell.
            QMetaObject::invokeMethod(this, [this, Node] { vtPlanGrid->EditNode(Node, 0); }, Qt::QueuedConnection);
            return;
        }
        if (Text == d->Name)
            return;
        d->Name = Text;
        MarkPlanChanged();
        return;
    }
    // Three characters allow up to 999 minutes. "1000" is refused with a message, and the cell is
    // redrawn from the unchanged node.
    if (Text.size() > 3) {
        ShowInformation(QStringLiteral("Слишком большое число минут."));
        vtPlanGrid->InvalidateNode(Node);
        return;
    }
    bool ok = false;
    const int minutes = Text.toInt(&ok);
    // Text that is not a whole number, or a negative one, is dropped without a message and the old
    // value is shown again.
    if (!ok || minutes < 0) {
        vtPlanGrid->InvalidateNode(Node);
        return;
    }
    // Stored in its plain form, so "007" becomes "7". CalcSums then carries it into the section
    // and the total.
    d->Minutes = QString::number(minutes);
    CalcSums();
    MarkPlanChanged();
}

void TCourseTemaDetailEditForm::vtPlanGridFocusChanged(QTreeWidgetItem *Node)
{
    if (m_loadingPlan)
        return;
    // setPlainText fires the change handlers of both memos. The flag keeps them from writing the
    // text back while the focused row and the memo text are being brought together.
    m_syncingMemo = true;
    const TLessonPartNode *d = Node ? PartOf(Node) : nullptr;
    pContent->setPlainText(d ? d->Content : QString());
    pQuestion->setPlainText(d ? d->Questions : QString());
    // The memos are open for a real row only. With no focus, on the total or in a read-only form
    // they show text but refuse typing.
    const bool editable = d && !IsTotal(Node) && !ReadOnly;
    pContent->setReadOnly(!editable);
    pQuestion->setReadOnly(!editable);
    m_syncingMemo = false;
}

void TCourseTemaDetailEditForm::pContentChange()
{
    QTreeWidgetItem *n = vtPlanGrid->FocusedNode();
    // Only typing into an editable memo with a focused row gets past this test. Text set by the
    // form itself is filtered by m_syncingMemo.
    if (m_syncingMemo || !n || pContent->isReadOnly() || !pContent->isEnabled())
        return;
    TLessonPartNode *d = PartOf(n);
    // Comparing first avoids marking the plan for a signal that left the text as it was.
    if (d->Content != pContent->toPlainText()) {
        d->Content = pContent->toPlainText();
        MarkPlanChanged();
    }
}

void TCourseTemaDetailEditForm::pQuestionChange()
{
    QTreeWidgetItem *n = vtPlanGrid->FocusedNode();
    if (m_syncingMemo || !n || pQuestion->isReadOnly() || !pQuestion->isEnabled())
        return;
    TLessonPartNode *d = PartOf(n);
    if (d->Questions != pQuestion->toPlainText()) {
        d->Questions = pQuestion->toPlainText();
        MarkPlanChanged();
    }
}

void TCourseTemaDetailEditForm::AdvGlowButton2Click()
{
    QTreeWidgetItem *n = vtPlanGrid->FocusedNode();
    if (!n || IsTotal(n) || ReadOnly)
        return;
    TLessonPartNode *d = PartOf(n);
    QString text = d->Questions;
    // Existing text is kept and continued on a new line, while text of blanks only is dropped.
    // "Схема" is followed by the three equipment memos, each starting on its own line.
    text = text.trimmed().isEmpty() ? QString() : text + QStringLiteral("\r\n");
    text += cxDBMemo2->toPlainText() + QStringLiteral("\r\n") + cxDBMemo4->toPlainText() + QStringLiteral("\r\n")
            + cxDBMemo5->toPlainText();
    d->Questions = text;
    // The node already holds the full text with "\r\n" breaks. The memo gives its text back with
    // "\n", so pQuestionChange would see a difference and overwrite the node if the flag were not
    // set.
    m_syncingMemo = true;
    pQuestion->setPlainText(text);
    m_syncingMemo = false;
    MarkPlanChanged();
}

void TCourseTemaDetailEditForm::SavePlanTable()
{
    // The parts are replaced as a whole, so an untouched table is left alone.
    if (!PlanTableChanged)
        return;
    const qint32 lesson = LessonId();
    // Deletes the rows of the lesson and inserts the nodes in their present order as one batch.
    // The inserts do not carry the old Id of a node. Part and num come from the last Renumber.
    QString sql = xp::format(QStringLiteral("DELETE FROM lesson_parts WHERE course_tema_detail = %0:d; "), {lesson});
    // The walk stops at the total, which is the last row and is never stored here.
    for (QTreeWidgetItem *n = vtPlanGrid->GetFirst(); n && !IsTotal(n); n = vtPlanGrid->GetNext(n)) {
        const TLessonPartNode *d = PartOf(n);
        sql += xp::format(QStringLiteral("\r\nINSERT INTO lesson_parts (course_tema_detail, part, num, part_time, \"name\", "
                                         "\"content\", questions) VALUES (%d, %d, %d, %d, %s, %s, %s);"),
                          {lesson, d->Part, d->Num, d->Minutes.toInt(), SqlStringLiteral(d->Name),
                           SqlStringLiteral(d->Content), SqlStringLiteral(d->Questions)});
    }
    // The flag goes down only after the statement went through. SaveData raises it again if a
    // later step of the same transaction fails.
    dataModule().ExecuteSQL(sql);
    PlanTableChanged = false;
}

// Adds one action per file of the chosen frames, with a separator between frames. The caller owns
// the menu and runs it, so the files are as current as the frames.
void TCourseTemaDetailEditForm::FillContentMenu(QMenu *Menu, bool AllFrames, QPlainTextEdit *Target)
{
    QList<TFilesInfoFrame *> frames{fifPlanTable};
    if (AllFrames)
        frames << fifTeacher << fifStudents;
    for (int i = 0; i < frames.size(); ++i) {
        if (i > 0)
            Menu->addSeparator();
        TStringList files;
        frames.at(i)->FillFileList(files);
        for (int f = 0; f < files.Count(); ++f) {
            const QString caption = files.Strings(f);
            // The file's number is kept in the list's object slot beside its caption.
            const int number = files.Objects(f).toInt();
            QAction *a = Menu->addAction(caption);
            // The values are captured by copy because the file list is gone when the action runs.
            // In the plan table a file numbered 12 is inserted as " [12] ", in the equipment memo
            // by its caption.
            connect(a, &QAction::triggered, this, [Target, AllFrames, caption, number] {
                Target->textCursor().insertText(AllFrames ? caption : xp::format(QStringLiteral(" [%d] "), {number}));
            });
        }
    }
}

// --- literature

QListWidget *TCourseTemaDetailEditForm::programmeList(int Type) const
{
    return Type == 1 ? BooksList1 : BooksList2;
}

QListWidget *TCourseTemaDetailEditForm::lessonList(int Type) const
{
    return Type == 1 ? MainBooksList : ExtraBooksList;
}

// Compares by beginning and not by equality, because a lesson book may have its note appended: "3.
// Тактика" is found in "3. Тактика    (глава 2)".
bool TCourseTemaDetailEditForm::BookInLesson(int Type, const QString &Text) const
{
    const QListWidget *lesson = lessonList(Type);
    for (int i = 0; i < lesson->count(); ++i)
        if (lesson->item(i)->text().startsWith(Text))
            return true;
    return false;
}

void TCourseTemaDetailEditForm::LoadProgrammeBooks(int Type)
{
    QListWidget *list = programmeList(Type);
    list->clear();
    // The visible text starts with the book's number in the programme, such as "3. ". AddBooks
    // strips it again to get the title, while the key kept in UserRole is that of the umk_links
    // row.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT ul.id, b.num || '. ' || ul.description AS text FROM curriculum_course_books b JOIN umk_links ul "
        "ON ul.id = b.bookid WHERE b.id_curriculum_course = %d AND b.part = %d ORDER BY b.num"), {PlanProgramme(), Type}));
    for (; !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(u"text")->AsString(), list);
        item->setData(Qt::UserRole, q->FieldByName(u"id")->AsInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Without programme books there is nothing to tick, so the list, its header and the buttons
    // are hidden together.
    const bool any = list->count() > 0;
    list->setVisible(any);
    (Type == 1 ? BooksHeader1 : BooksHeader2)->setVisible(any);
    (Type == 1 ? BooksButtons1 : BooksButtons2)->setVisible(any);
}

// Reads the live rows of one type and refreshes their entries in BooksMap. Entries whose row is no
// longer live are not touched, which keeps the Removed ones available to UndoBooks.
void TCourseTemaDetailEditForm::LoadLessonBooks(int Type)
{
    QListWidget *list = lessonList(Type);
    list->clear();
    // The number comes from the programme and is null for a book that is not in it. Such a book is
    // shown without a number, and nulls come last in the ascending order.
    auto q = dataModule().CreateDataSetFromSQL(xp::format(QStringLiteral(
        "SELECT l.id, l.title, l.note, l.id_umk_links, b.num, concat(CASE WHEN b.num IS NOT NULL THEN b.num || '. ' END, l.title, "
        "CASE WHEN coalesce(l.note, '') <> '' THEN '    (' || l.note || ')' END) AS text FROM ppz_literature l "
        "LEFT JOIN curriculum_course_books b ON b.bookid = l.id_umk_links AND b.part = %1:d AND b.id_curriculum_course = %2:d "
        "WHERE l.id_course_tema_detail = %0:d AND l.literature_type_id = %1:d AND coalesce(l.is_deleted, 0) = 0 "
        "ORDER BY b.num, text"), {LessonId(), Type, PlanProgramme()}));
    for (; !q->Eof(); q->Next()) {
        const qint32 id = q->FieldByName(u"id")->AsInteger();
        auto *item = new QListWidgetItem(q->FieldByName(u"text")->AsString(), list);
        item->setData(Qt::UserRole, id);
        TBooksPPZ e;
        e.Id = id;
        TField *link = q->FieldByName(u"id_umk_links");
        e.Link = link->IsNull() ? 0 : link->AsInteger();
        // A row without a programme link is marked Own and gets a substitute Link derived from its
        // id. SaveBooksPPZ writes NULL for it instead of this substitute when it inserts.
        if (e.Link == 0) {
            e.Link = OwnBookBase - id;
            e.Own = 1;
        }
        TField *title = q->FieldByName(u"title"), *note = q->FieldByName(u"note");
        e.Title = title->IsNull() ? QString() : title->AsString();
        e.Note = note->IsNull() ? QString() : note->AsString();
        // The item is already in the list, so the count is its place starting from 1.
        e.DisplayOrder = list->count();
        e.LiteratureType = Type;
        auto old = BooksMap.find(id);
        // A reload must not forget that a book was added while the form was open, or Cancel would
        // leave it in the lesson. Other rows count as unchanged.
        e.State = old != BooksMap.end() && old->second.State == TBooksPPZ::Added ? TBooksPPZ::Added : TBooksPPZ::Unchanged;
        BooksMap[id] = e;
    }
    // Whether a programme book is present depends on the list just filled, so the other list has
    // to be painted again.
    programmeList(Type)->viewport()->update();
}

// Runs one literature change in its own transaction as soon as the user makes it. This is why the
// form needs BooksMap and UndoBooks. A failure is logged and passed on, so the caller does not go
// on to update its map.
void TCourseTemaDetailEditForm::runBooksStatement(const QString &Statement)
{
    try {
        // A failure rolls the statement back as the scope is left.
        TxpTransaction transaction(dataModule(), TxpTransaction::Upper());
        dataModule().ExecuteSQL(Statement);
        transaction.Commit();
    } catch (const std::exception &e) {
        dataLog()->LogException(this, e, QStringLiteral("SaveBooksPPZ"));
        throw;
    }
}

// Finds the row of a programme book in this lesson, or 0. Without LiveOnly it also finds a
// soft-deleted row, which lets AddBooks revive it instead of inserting a second one. The lowest id
// wins if there are several.
qint32 TCourseTemaDetailEditForm::findBookRow(qint32 Link, int Type, bool LiveOnly)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, xp::format(QStringLiteral(
        "SELECT id FROM ppz_literature WHERE id_course_tema_detail = %d AND id_umk_links = %d AND literature_type_id = %d%s "
        "ORDER BY id LIMIT 1"), {LessonId(), Link, Type,
                                 LiveOnly ? QStringLiteral(" AND coalesce(is_deleted, 0) = 0") : QString()}));
    return qint32(VarToIntDef(v, 0));
}

void TCourseTemaDetailEditForm::AddBooks(int Type)
{
    QListWidget *programme = programmeList(Type), *lesson = lessonList(Type);
    // Splits off the programme number, so "12. Тактика" is stored with the title "Тактика". Text
    // without a number is taken whole.
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\.\\s+(.*)$"));
    int checked = 0, added = 0;
    for (int i = 0; i < programme->count(); ++i) {
        QListWidgetItem *item = programme->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        // Counted before the test for presence, so the messages at the end can tell "nothing
        // ticked" from "everything ticked is already there".
        ++checked;
        bool present = false;
        for (int l = 0; l < lesson->count() && !present; ++l)
            present = lesson->item(l)->text() == item->text();
        if (present)
            continue;
        const QRegularExpressionMatch m = numbered.match(item->text());
        TBooksPPZ e;
        e.Id = -(qint32(BooksMap.size()) + 1);
        e.Link = item->data(Qt::UserRole).toInt();
        e.Title = m.hasMatch() ? m.captured(1) : item->text();
        e.DisplayOrder = lesson->count() + 1;
        e.LiteratureType = Type;
        e.State = TBooksPPZ::Added;
        // A book that was in the lesson before still has its soft-deleted row. The insert is used
        // only when no row exists at all.
        qint32 row = findBookRow(e.Link, Type, false);
        if (row == 0) {
            runBooksStatement(xp::format(QStringLiteral(
                "INSERT INTO ppz_literature (id_course_tema_detail, id_umk_links, title, note, display_order, "
                "literature_type_id, is_deleted) VALUES (%d, %d, %s, '', %d, %d, 0)"),
                {LessonId(), e.Link, SqlStringLiteral(e.Title), e.DisplayOrder, Type}));
            // The insert returns no id, so the new row is looked up by lesson, link and type. The
            // id is the key of the map and of later updates.
            row = findBookRow(e.Link, Type, false);
        } else {
            runBooksStatement(xp::format(QStringLiteral("UPDATE ppz_literature SET is_deleted = 0, note = '' WHERE id = %d"), {row}));
        }
        e.Id = row;
        // A row removed while the form was open comes back as it was.
        auto old = BooksMap.find(row);
        if (old != BooksMap.end() && old->second.State == TBooksPPZ::Removed)
            e.State = TBooksPPZ::Unchanged;
        BooksMap[row] = e;
        ++added;
    }
    if (checked == 0) {
        ShowWarning(QStringLiteral("Укажите в списке запись книги для добавления"));
        return;
    }
    if (added > 0) {
        // The list is read again so that numbers, order and text come from the query. The Added
        // marks in BooksMap survive this.
        LoadLessonBooks(Type);
        for (int i = 0; i < programme->count(); ++i)
            programme->item(i)->setCheckState(Qt::Unchecked);
        MarkChanged();
    } else {
        ShowWarning(QStringLiteral("Выбранная запись книги уже присутствует в списке"));
    }
}

void TCourseTemaDetailEditForm::RemoveBook(int Type)
{
    QListWidget *lesson = lessonList(Type);
    QListWidgetItem *item = lesson->currentItem();
    // A list can have a current row that is not selected. Removing it without a visible selection
    // would surprise the user.
    if (!item || !item->isSelected()) {
        ShowWarning(QStringLiteral("Выберите запись для удаления"));
        return;
    }
    const qint32 id = item->data(Qt::UserRole).toInt();
    // The row is only marked as deleted, which is what makes undo and a later re-adding possible.
    runBooksStatement(xp::format(QStringLiteral("UPDATE ppz_literature SET is_deleted = 1 WHERE id = %d"), {id}));
    delete lesson->takeItem(lesson->row(item));
    // A book added in this session goes back to Unchanged: its row is already marked as deleted,
    // and Cancel has nothing more to do. A book that was there before becomes Removed, so that
    // Cancel revives it.
    auto e = BooksMap.find(id);
    if (e != BooksMap.end())
        e->second.State = e->second.State == TBooksPPZ::Added ? TBooksPPZ::Unchanged : TBooksPPZ::Removed;
    LoadLessonBooks(Type);
    programmeList(Type)->viewport()->update();
    MarkChanged();
}

void TCourseTemaDetailEditForm::EditBookNote(QListWidgetItem *Item, int Type)
{
    if (!Item)
        return;
    qint32 id = Item->data(Qt::UserRole).toInt();
    // The map holds what the list was filled from. An item it does not know is ignored.
    auto e = BooksMap.find(id);
    if (e == BooksMap.end())
        return;
    if (id < 1) {
        runBooksStatement(xp::format(QStringLiteral(
            "INSERT INTO ppz_literature (id_course_tema_detail, id_umk_links, title, note, display_order, literature_type_id, "
            "is_deleted) VALUES (%d, %d, %s, %s, %d, %d, 0)"),
            {LessonId(), e->second.Link, SqlStringLiteral(e->second.Title), SqlStringLiteral(e->second.Note),
             e->second.DisplayOrder, Type}));
        id = findBookRow(e->second.Link, Type, true);
    }
    // The note is edited in the form registered for ppz_literature, opened on this row by its id.
    // A null result means that no such form is available, and the user is told so.
    TxpEditFormRef editor = CreateEditForm(QStringLiteral("ppz_literature"), QStringLiteral("id"), this, QString(), id);
    if (!editor) {
        ShowWarning(xp::moduleNotAvailableText(QStringLiteral("ppz_literature")));
        return;
    }
    editor->ShowModal();
    // Read again whatever way the editor was closed, since the text in the list includes the note.
    LoadLessonBooks(Type);
}

// Reverses the literature changes of this session, which were committed as they were made. Added
// books are marked as deleted again and Removed ones are revived. Unchanged entries need no
// statement.
void TCourseTemaDetailEditForm::UndoBooks()
{
    for (const auto &[id, e] : BooksMap) {
        if (e.State == TBooksPPZ::Added)
            runBooksStatement(xp::format(QStringLiteral("UPDATE ppz_literature SET is_deleted = 1 WHERE id = %d"), {id}));
        else if (e.State == TBooksPPZ::Removed)
            runBooksStatement(xp::format(QStringLiteral("UPDATE ppz_literature SET is_deleted = 0 WHERE id = %d"), {id}));
    }
}

void TCourseTemaDetailEditForm::CancelButtonClick()
{
    CancelEdit();
    UndoBooks();
}

void TCourseTemaDetailEditForm::SaveBooksPPZ(int Type)
{
    // The mark and the rows of one list go together: a failure midway
    // leaves the list as it was, not soft-deleted as a whole.
    QStringList statements;
    // Marks the rows of this type as deleted first, and the statements that follow revive those
    // still in the list. What the list no longer contains stays deleted, so no separate search for
    // missing books is needed.
    statements << xp::format(QStringLiteral("UPDATE ppz_literature SET is_deleted = 1 WHERE id_course_tema_detail = %d "
                                            "AND literature_type_id = %d"), {LessonId(), Type});
    QListWidget *list = lessonList(Type);
    // The place in the list becomes display_order, starting from 1: the third book gets 3 whatever
    // it had before.
    for (int i = 0; i < list->count(); ++i) {
        const qint32 id = list->item(i)->data(Qt::UserRole).toInt();
        auto found = BooksMap.find(id);
        if (found == BooksMap.end())
            continue;
        const TBooksPPZ &e = found->second;
        if (e.Id < 0)
            statements << xp::format(QStringLiteral(
                "INSERT INTO ppz_literature (id_course_tema_detail, id_umk_links, title, note, display_order, "
                "literature_type_id, is_deleted) VALUES (%d, %s, %s, %s, %d, %d, 0)"),
                {LessonId(), e.Own ? QStringLiteral("NULL") : QString::number(e.Link), SqlStringLiteral(e.Title),
                 SqlStringLiteral(e.Note), i + 1, Type});
        else
            statements << xp::format(QStringLiteral(
                "UPDATE ppz_literature SET title = %s, note = %s, is_deleted = 0, display_order = %d, "
                "literature_type_id = %d WHERE id = %d"),
                {SqlStringLiteral(e.Title), SqlStringLiteral(e.Note), i + 1, Type, e.Id});
    }
    TxpDataModule &dm = dataModule();
    TxpTransaction transaction(dm, TxpTransaction::Upper());
    try {
        // The statements must run in this order, as the first one would otherwise delete what the
        // others have revived.
        for (const QString &s : statements)
            dm.ExecuteSQL(s);
        transaction.Commit();
    } catch (const std::exception &e) {
        dataLog()->LogException(this, e, QStringLiteral("SaveBooksPPZ"));
        throw;
    }
}

// --- saving and rights

void TCourseTemaDetailEditForm::SaveData()
{
    Accepted = true;
    if (!Table->ReadOnly && Table->Active()) {
        // The row has to be in edit state before its fields can be set. A new row is in insert
        // state already and must not be switched.
        if (Table->State() == dsBrowse)
            Table->Edit();
        // The author and time of the change are stamped on each save. ShowWhoChanged shows them
        // when the lesson is opened next.
        setLessonField(Table, "whochange_mid", qint32(xpApp().GetUserInfo()->Mid));
        setLessonField(Table, "whenchange", xp::now());
    }
    if (Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert)) {
        for (const LessonBound &b : lessonBindings(this))
            setLessonField(Table, b.Field, boundValue(b));
        // The reverse of what LoadData does: 1 for the cathedra, 2 for ПМК and an empty value when
        // neither is ticked.
        setLessonField(Table, "protokol_type", rbCathedra->isChecked() ? QVariant(1) : rbPMK->isChecked() ? QVariant(2) : QVariant());
        // Holds the place of the kind in the combo counted from 1, with 0 for none, whereas
        // eventtool on the next line holds its key. FillLessonKinds restores the selection from
        // eventtool.
        setLessonField(Table, "lesson_type", edtLessonType->currentIndex() + 1);
        setLessonField(Table, "eventtool", qint32(GetSelectedKey(edtLessonType, 0)));
        setLessonField(Table, "template_text", cbTemplateText->currentIndex());
        setLessonField(Table, "template_plan", cbTemplatePLan->currentIndex());
        // Locked number fields show a series such as "5,6,7", which is not a number. Writing them
        // would empty the stored first number, so they are saved only when they can be edited.
        if (!roTermNum->isReadOnly()) {
            // Digits only: an empty text is no number.
            auto number = [](const QLineEdit *e) {
                bool ok = false;
                const int n = e->text().trimmed().toInt(&ok);
                return ok ? QVariant(n) : QVariant();
            };
            setLessonField(Table, "num", number(roTermNum));
            setLessonField(Table, "lt_num", number(roLTNum));
        }
    }
    // The record and what its save writes after it: all or nothing; a
    // failed save leaves the lesson's parts to be saved again.
    const bool wasPlanTableChanged = PlanTableChanged;
    try {
        xp::record_form::SaveInOneTransaction(*this, [&] {
            TxpEditForm::SaveData();
            SavePlanTable();
            SaveBooksPPZ(1);
            SaveBooksPPZ(2);
        });
    } catch (...) {
        // SavePlanTable may already have lowered the flag before a later step failed. The rollback
        // took its rows back, so the flag is restored and the next save writes the parts again.
        PlanTableChanged = wasPlanTableChanged;
        throw;
    }
}

void TCourseTemaDetailEditForm::SetAccess()
{
    TxpEditForm::SetAccess();
    // What follows applies only to an approved plan. A read-only form was already handled by the
    // base.
    if (ReadOnly || !PlanApproved)
        return;
    Panel7->setEnabled(false);
    // Held in a std::function so that it can call itself. It walks down the whole widget tree of a
    // page.
    std::function<void(QWidget *)> lock = [&lock](QWidget *w) {
        for (QObject *o : w->children()) {
            auto *c = qobject_cast<QWidget *>(o);
            if (!c)
                continue;
            // Qt disables the children of a disabled widget too. Tabs, scroll areas and plain
            // panels are therefore left enabled, and only the controls inside them are switched
            // off, so the user can still move between the pages and read them.
            const bool container = qobject_cast<QTabWidget *>(c) || qobject_cast<QScrollArea *>(c)
                                   || c->inherits("QStackedWidget") || c->inherits("QTabBar")
                                   || (c->metaObject() == &QWidget::staticMetaObject);
            if (!container)
                c->setEnabled(false);
            lock(c);
        }
    };
    // Starts from the pages, so the tab widget itself keeps working.
    for (int i = 0; i < PageControl1->count(); ++i)
        lock(PageControl1->widget(i));
}

// --- printing

QString TCourseTemaDetailEditForm::ReportName(int Tag)
{
    // Tag 1 takes the text template and any other tag the plan template.
    QString name = Tag == 1 ? cbTemplateText->currentText() : cbTemplatePLan->currentText();
    QVariant count;
    dataModule().GetValueFromSQL(count, QStringLiteral("SELECT COUNT(Name) FROM xp_report WHERE Name = ") + SqlStringLiteral(name));
    // A template without a report of that name falls back to the first of its kind, the one for a
    // lecture.
    if (VarToIntDef(count, 0) == 0)
        name = Tag == 1 ? QString::fromUtf16(LessonTextTemplates[0]) : QString::fromUtf16(LessonPlanTemplates[0]);
    return name;
}

// Prepares temporary tables for the report and passes the rest as parameters. The lesson's head
// data comes from the controls, so unsaved edits of them are printed, but the parts are read from
// lesson_parts and appear as last saved.
void TCourseTemaDetailEditForm::PrintButtonClick(int Tag)
{
    const qint32 lesson = LessonId();
    QString files;
    fifPlanTable->GetFilesText(files);
    const qint64 cathedra = GetSelectedKey(cbCathedra, 0), boss = GetSelectedKey(cbBoss, 0),
                 author = GetSelectedKey(cbAuthor, 0);
    // Temporary tables live as long as the database session, so those of an earlier print would
    // make the CREATE statements fail.
    QString sql = QStringLiteral(
        "DROP TABLE IF EXISTS tmp_lsn_info; DROP TABLE IF EXISTS tmp_lsn_parts; DROP TABLE IF EXISTS tmp_lsn_questions; "
        "DROP TABLE IF EXISTS tmp_lesson_parts; ");
    // The placeholders are numbered because several values are used repeatedly: %2 is the author
    // and %4 the head. Argument %3 is an SQL call and not a quoted text, so it must stay free of
    // quotes. Typed texts go through SqlStringLiteral.
    sql += xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_lsn_info AS SELECT d.id, "
        "(SELECT string_agg(DISTINCT mp.name, ', ') FROM curriculum_course cc JOIN curriculum_detail cd ON "
        "cd.id_curr_detail = cc.id_curr_detail OR cd.id_curr_detail = ANY(cc.id_curr_details) JOIN curriculum cu ON "
        "cu.idcurriculum = cd.idcurriculum JOIN qualif_demands qd ON qd.q_demand_id = cu.q_demand_id JOIN militaryprofession mp "
        "ON mp.mpid = qd.mpid WHERE cc.id_curriculum_course = p.id_curriculum_course) AS \"MilProf\", "
        "d.theme_number AS lt_main_num, %1:s::text AS pmk_num, concat_ws('-', d.theme_number, d.tema_num) AS lt_num, "
        "c.course_index, c.title AS \"Course\", concat_ws(' ', c.course_index, c.title) AS course_with_index, "
        "ca.cathedra, replace(coalesce(ca.\"ShortName\", ''), 'кафедра', 'кафедры') AS cat, d.hours, d.content, d.methodical, "
        "(SELECT concat_ws(' ', ad.name, at.name) FROM xp_personal_file pf LEFT JOIN AcademicDegree ad ON ad.agid = "
        "pf.\"AcademicDegree\" LEFT JOIN AcademicTitle at ON at.atid = pf.\"AcademicTitle\" WHERE pf.mid = %2:d LIMIT 1) AS \"Author1\", "
        "(SELECT concat_ws(' ', nullif(r.title, 'без звания'), %3:s) FROM xp_personal_file pf LEFT JOIN military_rank r "
        "ON r.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = %2:d LIMIT 1) AS \"Author2\", "
        "(SELECT concat_ws(' ', r.title, xp_f_get_mid_fio(%4:d, 5)) FROM xp_personal_file pf LEFT JOIN military_rank r "
        "ON r.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = %4:d LIMIT 1) AS \"Boss\", "
        "(SELECT r.title FROM xp_personal_file pf JOIN military_rank r ON r.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = %4:d "
        "LIMIT 1) AS \"Boss_milrank\", xp_f_get_mid_fio(%4:d, 7) AS \"Boss_name7\", xp_f_get_mid_fio(%2:d, 7) AS author_name7, "
        "xp_f_get_mid_fio(%2:d, 2) AS author_name2, (SELECT r.title FROM xp_personal_file pf JOIN military_rank r ON "
        "r.id_mil_rank = pf.\"MilitaryRank\" WHERE pf.mid = %2:d LIMIT 1) AS author_milrnak, (SELECT ad.name FROM "
        "xp_personal_file pf JOIN AcademicDegree ad ON ad.agid = pf.\"AcademicDegree\" WHERE pf.mid = %2:d LIMIT 1) AS "
        "author_academicdegree, (SELECT at.name FROM xp_personal_file pf JOIN AcademicTitle at ON at.atid = pf.\"AcademicTitle\" "
        "WHERE pf.mid = %2:d LIMIT 1) AS author_academictitle, (SELECT coalesce(nullif(ps.shortname, ''), ps.name) FROM vw_staff s "
        "JOIN positions ps ON ps.pid = s.positionid WHERE s.mid = %2:d ORDER BY s.is_main DESC, s.id LIMIT 1) AS author_position, "
        "%5:s::text AS \"Protocol\", d.books, d.additional_books, d.official_books, d.equipment, d.audio_equipment, "
        "d.tech_equipment, d.met_rec, d.met_rec_st, %6:s::text AS files, %7:s::text AS tema, %8:s::text AS section, "
        "d.questions, d.homework, %9:s::text AS pos, d.theme_number, d.tool_number "
        "FROM course_tema_detail d JOIN course_tema_plan p ON p.id = d.course_tema_plan JOIN courses c ON c.cid = p.cid "
        "LEFT JOIN cathedras ca ON ca.idcathedra = %10:d JOIN curriculum_course_details ccd ON "
        "ccd.id_curriculum_course_details = d.id_curriculum_course_details JOIN organizations o ON o.oid = ccd.oid "
        "WHERE d.id = %0:d; "),
        {lesson, SqlStringLiteral(edtPMK->text()), author, xp::format(QStringLiteral("xp_f_get_mid_fio(%d, 2)"), {author}),
         boss, SqlStringLiteral(edtprotokol->text()), SqlStringLiteral(files), SqlStringLiteral(edtTitle->text()),
         maintema->text().isEmpty() ? QStringLiteral("NULL") : SqlStringLiteral(maintema->text()),
         SqlStringLiteral(cbPosition->currentText()), cathedra});
    // Replaces the column values copied from the row with the text now in the memos. This is a
    // second step because the table was created from the saved lesson.
    sql += xp::format(QStringLiteral(
        "UPDATE tmp_lsn_info SET books = %s, additional_books = %s, official_books = %s, equipment = %s, audio_equipment = %s, "
        "tech_equipment = %s, met_rec = %s, met_rec_st = %s; "),
        {SqlStringLiteral(MainBooks->toPlainText()), SqlStringLiteral(ExtraBooks->toPlainText()),
         SqlStringLiteral(cxDBMemo9->toPlainText()), SqlStringLiteral(cxDBMemo2->toPlainText()),
         SqlStringLiteral(cxDBMemo4->toPlainText()), SqlStringLiteral(cxDBMemo5->toPlainText()),
         SqlStringLiteral(cxDBMemo10->toPlainText()), SqlStringLiteral(cxDBMemo12->toPlainText())});
    // Three views of the same parts: all rows numbered, the questions of the parts joined into one
    // text, and rows with a caption mark of 1 for sections and 0 for subsections.
    sql += xp::format(QStringLiteral(
        "CREATE TEMPORARY TABLE tmp_lsn_parts AS SELECT row_number() over() AS rn, course_tema_detail, num, name, content, "
        "questions, part_time, part FROM lesson_parts WHERE course_tema_detail = %0:d; "
        "CREATE TEMPORARY TABLE tmp_lsn_questions AS SELECT string_agg(questions, E'\\r\\n' ORDER BY part, num) AS question "
        "FROM lesson_parts WHERE course_tema_detail = %0:d AND coalesce(questions, '') <> ''; "
        "CREATE TEMPORARY TABLE tmp_lesson_parts AS SELECT CASE WHEN num = 0 THEN 1 ELSE 0 END AS caption, "
        "part || '.' || num AS sort, name, content, questions, part_time FROM lesson_parts WHERE course_tema_detail = %0:d "
        "ORDER BY (part || '.' || num); "), {lesson});
    // Has to come before the report is shown, as the report reads the tables by name.
    dataModule().ExecuteSQL(sql);

    TxpMemParamManager params;
    const QString user = xpApp().GetUserInfo()->FullName;
    params.SetParam(QStringLiteral("UserName"), user);
    params.SetParam(QStringLiteral("PrepodName"), user);
    params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    params.SetParam(QStringLiteral("city"), ReadOptionText(QStringLiteral("ResidingTown")));
    params.SetParam(QStringLiteral("year"), QString::number(xp::today().year()));
    auto docDate = [](const QDateEdit *e) {
        // The blank state of the editor is passed on as day 0 and not as the placeholder date.
        return DocumentDateTextZero(e->date() <= LessonNoDate ? TDateTime(0) : xp::dateToDays(e->date()));
    };
    params.SetParam(QStringLiteral("protocol_date"), docDate(cxDBDateEdit1));
    params.SetParam(QStringLiteral("confirm_date"), docDate(cxDBDateEdit2));
    const QString kind = edtLessonType->currentText();
    params.SetParam(QStringLiteral("lesson_type"), kind);
    // A lecture gets its own heading. Other kinds are printed in capitals, so "Семинар" becomes
    // "СЕМИНАР".
    params.SetParam(QStringLiteral("Title_lesson_type"),
                    kind.toLower() == QStringLiteral("лекция") ? QStringLiteral("ТЕКСТ ЛЕКЦИИ") : kind.toUpper());
    // This text and the post below follow the same radio buttons and stay empty when neither is
    // ticked. With ПМК and number 4 it reads "ПМК №4".
    params.SetParam(QStringLiteral("Рассмотрено"),
                    rbCathedra->isChecked() ? QStringLiteral("кафедры")
                    : rbPMK->isChecked()    ? xp::format(QStringLiteral("ПМК №%s"), {edtPMK->text()})
                                            : QString());
    params.SetParam(QStringLiteral("Boss_pos"),
                    rbCathedra->isChecked() ? QStringLiteral("Начальник (заведующий) кафедры")
                    : rbPMK->isChecked()    ? QStringLiteral("Председатель ПМК")
                                            : QString());
    params.SetParam(QStringLiteral("ApproveShow"), cxDBCheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    TxpMemParamManager second;
    xp::ShowReportWithParam(ReportName(Tag), params, &second);
}

// --- hover of the lesson book lists

void TCourseTemaDetailEditForm::FilesTabResize()
{
    // The left panel takes half the width and the teachers' frame half the height. The students'
    // frame and the plan table's frame get the rest from the layouts.
    FilesLeftPanel->setFixedWidth(FilesTab->width() / 2);
    fifTeacher->setFixedHeight(FilesTab->height() / 2);
}

// Serves two purposes: it keeps the halves of the files page and follows the mouse over the two
// lesson lists. HoveredItem and HoverOnIcon are shared by both lists and are read by the painting
// delegate.
bool TCourseTemaDetailEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FilesTab && Event->type() == QEvent::Resize)
        FilesTabResize();
    for (int type = 1; type <= 2; ++type) {
        QListWidget *list = lessonList(type);
        // buildUi installs the filter on the first list before the second one exists, so a list
        // may still be missing when an event arrives.
        if (!list || Watched != list->viewport())
            continue;
        if (Event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(Event)->position().toPoint();
            const QModelIndex index = list->indexAt(at);
            const int row = index.isValid() ? index.row() : -1;
            // The first 20 pixels of a row count as the icon. visualRect gives the row in viewport
            // coordinates, the same as the mouse position.
            const bool onIcon = index.isValid() && at.x() < list->visualRect(index).left() + 20;
            // Repaints only when the row or the icon state changes, not on each pixel the mouse
            // moves.
            if (row != HoveredItem || onIcon != HoverOnIcon) {
                HoveredItem = row;
                HoverOnIcon = onIcon;
                list->viewport()->update();
            }
        } else if (Event->type() == QEvent::Leave) {
            // Resetting the row matters beyond the painting: a later release must not act on a row
            // the mouse has left.
            HoveredItem = -1;
            HoverOnIcon = false;
            list->viewport()->update();
        } else if (Event->type() == QEvent::MouseButtonRelease && HoverOnIcon && HoveredItem >= 0) {
            // The item is taken from the hovered row, which the last mouse move has set, and
            // opened like a double click on the text.
            QListWidgetItem *item = list->item(HoveredItem);
            Guard(QStringLiteral("BooksListIconClick"), [this, item, type] { EditBookNote(item, type); });
            // The release is consumed, so the list does not handle the same click again after its
            // items were rebuilt by EditBookNote.
            return true;
        }
    }
    return TxpEditForm::eventFilter(Watched, Event);
}
