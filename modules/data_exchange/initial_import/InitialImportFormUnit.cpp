/*
 * Lets the user bind workbook sheets to import kinds, loads the bound sheets into one editable
 * grid per kind and hands the form to the import run. ImportKindDefs fixes the captions, headers
 * and field names, and SetupGrids ties each kind to its tab and grid through Settings. Adding
 * files scans their sheets and binds them by name, a preload copies the cells into the grids, and
 * only then is the import enabled. The edits and combo boxes show the current page, so its
 * settings are stored on leaving a page and before a preload. Grid helpers count the header as row
 * 0.
 */
#include "initial_import/InitialImportFormUnit.h"

#include "initial_import/InitialImportRun.h"
#include "person_import/xpTeachersImportFormUnit.h"

#include "AdvGlowButton.h"
#include "DateUtils.h"
#include "Format.h"
#include "ModuleContract.h"
#include "Variants.h"
#include "Workbook.h"
#include "WorkbookIO.h"
#include "xpFileDialogs.h"
#include "xpFindIndicatorFormUnit.h"
#include "ProgramMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The two spellings written into yes/no cells. IsYes compares in lower case, so it recognises the
// first of them.
const QString initialImportYes = QStringLiteral("Да");
const QString initialImportNo = QStringLiteral("Нет");

// Tells which fields PreloadWorkbook has to normalise; they are the last two columns of kinds 1 to
// 3.
bool initialImportYesNoField(const QString &Field)
{
    return Field == QLatin1String("allow_plans") || Field == QLatin1String("allow_umk");
}

// The tab image of a bound kind.
QIcon initialImportBoundIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
    p.drawLine(3, 8, 7, 12);
    p.drawLine(7, 12, 13, 4);
    return QIcon(pm);
}

// The yes/no columns of kinds 1 to 3: a box instead of the text, toggled by
// a click; no cell editor.
class TInitialImportYesNoDelegate : public QStyledItemDelegate
{
public:
    // The form is borrowed, while the parent, the grid, owns the delegate.
    TInitialImportYesNoDelegate(TInitialImportForm *Form, QObject *Parent) : QStyledItemDelegate(Parent), m_form(Form) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        Painter->save();
        Painter->fillRect(Option.rect, (Option.state & QStyle::State_Selected) ? Option.palette.highlight()
                                                                                : QBrush(Qt::white));
        // The box is 16 pixels wide and starts 7 before the centre, so a cell centred at x = 50
        // has its box from 43.
        const QRect box(Option.rect.center().x() - 7, Option.rect.center().y() - 7, 16, 16);
        Painter->setPen(QColor(0x80, 0x80, 0x80));
        Painter->setBrush(Qt::white);
        Painter->drawRect(box.adjusted(0, 0, -1, -1));
        // Uses the same test as the toggle and the header boxes, so the drawing cannot disagree
        // with them.
        if (TInitialImportForm::IsYes(Index.data().toString()))
            Painter->fillRect(box.adjusted(3, 3, -3, -3), Qt::black);
        Painter->restore();
    }

    // A null editor keeps the view from opening a text field, so free text cannot be typed into
    // these cells.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }

    bool editorEvent(QEvent *Event, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &Index) override
    {
        if (Event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            // Model rows start at 0 and the form's rows at 1 below the header, hence the added
            // one. Returning true marks the click as handled.
            m_form->Guard(QStringLiteral("GridClick"), [&] { m_form->ToggleYesNoCell(Index.column(), Index.row() + 1); });
            return true;
        }
        return false;
    }

private:
    TInitialImportForm *m_form;
};

// The space key on a yes/no cell toggles it.
class TInitialImportSpaceFilter : public QObject
{
public:
    // Parented to the grid it watches, so the grid deletes it and m_grid does not outlive its
    // target.
    TInitialImportSpaceFilter(TInitialImportForm *Form, QTableWidget *Grid) : QObject(Grid), m_form(Form), m_grid(Grid) {}

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_grid && Event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space) {
            const int column = m_grid->currentColumn();
            const int row = m_grid->currentRow();
            const int count = m_grid->columnCount();
            // Without a current cell the row is -1 and the key goes on to the grid. Outside the
            // last two columns space keeps its usual effect.
            if (row >= 0 && (column == count - 1 || column == count - 2)) {
                m_form->Guard(QStringLiteral("GridKeyDown"), [&] { m_form->ToggleYesNoCell(column, row + 1); });
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TInitialImportForm *m_form;
    QTableWidget *m_grid;
};

} // namespace

// --- the kinds --------------------------------------------------------------------

const std::array<TImportKindDef, ImportKindCount> &ImportKindDefs()
{
    // Built once, on the first call, and shared by later callers through the reference.
    static const std::array<TImportKindDef, ImportKindCount> defs = [] {
        // Holds pointers to literals, so the table below can be written without building strings;
        // the loop after it makes the Qt strings.
        struct Raw
        {
            const char16_t *Caption;
            std::initializer_list<const char16_t *> Headers;
            std::initializer_list<const char16_t *> Fields;
        };
        // The discipline's six literature lists read the same sheet columns,
        // and so do the two lists of the kinds of forces.
        static const std::initializer_list<const char16_t *> literatureHeaders = {
            u"Название дисциплины", u"Раздел", u"Описание (название)", u"Тип", u"Ссылка", u"Сортировка",
            u"Междун. стан. номер (ISBN, ISSN)"};
        static const std::initializer_list<const char16_t *> literatureFields = {
            u"course_name", u"razdel", u"description", u"type", u"link", u"sort", u"code"};
        static const std::initializer_list<const char16_t *> forceHeaders = {u"Наименование", u"Сокращенное наименование",
                                                                               u"Условный код"};
        static const std::initializer_list<const char16_t *> forceFields = {u"name", u"shortname", u"code"};
        // The position is the kind's number, counted from 1, and the loaders use these numbers as
        // constants: an entry put in the middle would shift those after it. Headers and Fields run
        // in parallel, header i naming the sheet column that feeds field i. Some names carry their
        // own double quotes because PostgreSQL folds unquoted identifiers to lower case. The
        // caption also serves as tab text and default sheet name.
        static const Raw raw[ImportKindCount] = {
    {u"Струк.подразделения",
     {u"Код (например, 0001 или 171492.0001)", u"Наименование", u"Сокращ.наименование", u"Код (вышестоящего подразделения), например 0001 или 171492.0001", u"Включать в инд. план (Да/Нет)", u"Включать в эл. метод. кабинет (Да/Нет)"},
     {u"code", u"divisionname", u"shortname", u"org_code", u"allow_plans", u"allow_umk"}},
    {u"Факультеты",
     {u"Код (например, 0100  или 171492.0001)", u"Наименование", u"Сокращ. наименование", u"Код  (вышестоящего подразделения), например 0001 или 171492.0001", u"Включать в инд. план (Да/Нет)", u"Включать в эл. метод. кабинет (Да/Нет)"},
     {u"subdivision_code", u"faculty", u"\"ShortName\"", u"subdivision_code_orgstaff", u"allow_plans", u"allow_umk"}},
    {u"Кафедры",
     {u"Код (например, 0100 или 171492.0001)", u"Наименование", u"Сокращ. наименование", u"Код  (вышестоящего подразделения), например 0001 или 171492.0001", u"Включать в инд. план (Да/Нет)", u"Включать в эл. метод. кабинет (Да/Нет)"},
     {u"subdivision_code", u"cathedra", u"\"ShortName\"", u"subdivision_code_orgstaff", u"allow_plans", u"allow_umk"}},
    {u"Должности",
     {u"Наименование", u"Сокращенное наименование", u"Код должности (например, 010 или 3200.014.010) или двойные коды", u"Гражданская/военная должность (ГП, ВС)", u"Код подразделения (например, 0050 или 093151.0025.0005)", u"Воинское звание"},
     {u"name", u"shortname", u"code", u"is_mil", u"org_code", u"military_rank"}},
    {u"Учеб. года",
     {u"Название", u"Нач. периода", u"Оконч.периода"},
     {u"name", u"datestart", u"dateend"}},
    {u"Учебные периоды",
     {u"Название", u"Нач. периода", u"Оконч.периода", u"Учебный год"},
     {u"title", u"term_begin", u"term_end", u"school_year"}},
    {u"Учебный распорядок",
     {u"Название", u"Начало", u"Окончание", u"Сокр.название"},
     {u"name", u"starttime", u"stoptime", u"shortname"}},
    {u"Направления подготовки",
     {u"Индекс", u"Название направления", u"Квалификация", u"Поколение ФГОС"},
     {u"training_index", u"training_direct", u"qualification", u"\"Gen_GOS\""}},
    {u"Военная специальность",
     {u"Название военной специальности", u"Сокр.название", u"Стандарт  ФГОС", u"Срок обучения", u"Военная специализация", u"Предназначение выпускников"},
     {u"name", u"shortname", u"fgos", u"years", u"specialization", u"purposegraduates"}},
    {u"Образовательные программы",
     {u"Название (уровень) ООП", u"Сокращение", u"Категория (курсант/ слушатель)", u"Нормативный срок подготовки", u"Место проведения подготовки (филиал)"},
     {u"name", u"abbreviation", u"listener", u"period", u"place"}},
    {u"Группы ВО, СПО, ДПО",
     {u"Название (номер)", u"Курс", u"Год набора", u"Выпускающая кафедра (код подразделения)", u"Военная специальность", u"Название (уровень) ООП", u"Иностранная группа (да/нет)", u"Аудитория самоподготовки", u"Размещение группы (Обьект УМБ/здание)", u"Курсовой офицер", u"Начальник курса"},
     {u"name", u"year", u"studyyear", u"cathedra", u"milprof", u"oop", u"foreigngroup", u"independent_work_room", u"building", u"class_teacher", u"class_teacher2"}},
    {u"Стандарты ФГОС",
     {u"Образовательная программа", u"Название ООП", u"Поколение", u"Форма обучения", u"Направление подготовки", u"Специализации", u"Регистрационный номер", u"Дата регистрации", u"Код ", u"Квалификация", u"Специальность", u"Нормативный срок освоения"},
     {u"program", u"program_name", u"\"Gen_GOS\"", u"\"EduForm\"", u"train_dir", u"specialization", u"dir_reg_num", u"dir_reg_date", u"td_num", u"td_qual", u"td_name", u"period"}},
    {u"Базы объектов УМБ",
     {u"Название", u"Военный округ"},
     {u"title", u"militarydistrict"}},
    {u"Тип объекта",
     {u"Тип объекта УМБ", u"Нормативное количество согласно штату ВВУЗа"},
     {u"title", u"norm_qty"}},
    {u"Объекты УМБ",
     {u"Название", u"Полное название", u"База объекта", u"Тип объекта", u"Подразделение (код подразделения ответственного за объект)", u"Ответственный", u"Адрес", u"Этажность"},
     {u"short_title", u"full_title", u"base", u"type", u"faculty", u"teacher", u"address", u"floor"}},
    {u"Тип помещения",
     {u"Название"},
     {u"name"}},
    {u"Аудиторный фонд",
     {u"Название ", u"Номер", u"Этаж", u"Объект УМБ ", u"Подразделение (код)", u"Тип помещения", u"Ответственный (закреплен за сотрудником)", u"Посадочных мест", u"Количество учебных коллективов", u"Вместимость: до 40/ 40-100/ свыше 100", u"Площадь, м2", u"Объем, м3"},
     {u"name", u"short_name", u"floor", u"tfo", u"division", u"type", u"teacher", u"volume", u"volume_groups", u"capacity", u"area", u"volume_m3"}},
    {u"Дисциплины",
     {u"Индекс", u"Название дисциплины", u"Короткое название ", u"Кафедра (код подразделения)"},
     {u"index", u"name", u"shortname", u"cathedra"}},
    {u"РПД Дисциплин",
     {u"Индекс", u"Название РПД дисциплины", u"Название дисциплины", u"Группа дисциплин"},
     {u"index", u"title", u"meta_course", u"disgroup"}},
    {u"Группы дисциплин",
     {u"Индекс группы", u"Название группы", u"Индекс цикла", u"Цикл"},
     {u"discipline_index", u"discipline_group", u"cycle_index", u"cycle"}},
    {u"Циклы (разделы) дисциплин",
     {u"Индекс цикла", u"Название цикла "},
     {u"dis_cycle_index", u"dis_cycle"}},
    {u"Блоки дисциплин",
     {u"Индекс блока", u"Название блока"},
     {u"index", u"name"}},
    {u"Курсы",
     {u"Номер", u"Название"},
     {u"\"number\"", u"name"}},
    {u"Семестры",
     {u"Номер", u"Порядок", u"Название", u"Курс"},
     {u"\"number\"", u"sorting", u"name", u"kurs"}},
    {u"Материально-технические средства",
     {u"Инвентарный номер", u"Код справочника", u"Наименование", u"Единица измерения", u"Количество"},
     {u"inventnumber", u"description", u"equipname", u"edizm", u"quantity"}},
    {u"Субъекты РФ",
     {u"Код", u"Регион"},
     {u"fias_code", u"subject"}},
    {u"Военные округа и др.органы власти",
     {u"Орган военного управления", u"Полное наименование"},
     {u"shortname", u"name"}},
    {u"Региональные военные комиссариаты",
     {u"Региональные военные комиссариаты"},
     {u"name"}},
    {u"Виды вооруженных сил",
     forceHeaders, forceFields},
    {u"Виды и рода войск",
     forceHeaders, forceFields},
    {u"Военные комиссариаты",
     {u"Военные комиссариаты (место предварительного отбора)", u"Адрес", u"Субъект РФ", u"Региональный военный комиссариат", u"Орган военного управления", u"Место предв отбора в приказ"},
     {u"name", u"address", u"region", u"commisariat", u"military_structure", u"order_pace"}},
    {u"Основн.литература по дисциплине",
     literatureHeaders, literatureFields},
    {u"Дополн.литература по дисциплине",
     literatureHeaders, literatureFields},
    {u"Метод.указания для обучающихся",
     literatureHeaders, literatureFields},
    {u"Метод.реком.для преподователей",
     literatureHeaders, literatureFields},
    {u"Перечень учеб.-мет.документации",
     literatureHeaders, literatureFields},
    {u"Перечень данных ФОС по дисц.",
     literatureHeaders, literatureFields},
    {u"ВУС",
     {u"ВУС", u"Наименование"},
     {u"code", u"name"}},
        };
        std::array<TImportKindDef, ImportKindCount> out;
        for (int i = 0; i < ImportKindCount; ++i) {
            out[size_t(i)].Caption = QString::fromUtf16(raw[i].Caption);
            for (const char16_t *h : raw[i].Headers)
                out[size_t(i)].Headers << QString::fromUtf16(h);
            for (const char16_t *f : raw[i].Fields)
                out[size_t(i)].Fields << QString::fromUtf16(f);
        }
        return out;
    }();
    return defs;
}

// Wraps an error raised during the import and keeps its text and class name together with the
// place: the kind's settings, the row and the grid row. The settings are held by pointer and have
// to outlive the exception.
TCancelImportError::TCancelImportError(const Exception &E, const TImportKindSettings *S, int Row, int Grid)
    : Exception(QStringLiteral("Загрузка прервана ")), Settings(S), RowIndex(Row), GridRow(Grid),
      ErrorText(E.message()), ErrorClass(E.className())
{
}

// For a stop that has only a message and no underlying exception; the class name is left unset.
TCancelImportError::TCancelImportError(const QString &Text, const TImportKindSettings *S, int Row, int Grid)
    : Exception(QStringLiteral("Загрузка прервана ")), Settings(S), RowIndex(Row), GridRow(Grid), ErrorText(Text)
{
}

// --- the form ---------------------------------------------------------------------

TInitialImportForm::TInitialImportForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // FinishCreate comes after the widgets are built, because the form's handlers use them without
    // checks.
    buildUi();
    FinishCreate();
}

TInitialImportForm::~TInitialImportForm()
{
    FormDestroy();
}

void TInitialImportForm::buildUi()
{
    setObjectName(QStringLiteral("InitialImportForm"));
    setWindowTitle(QStringLiteral("Начальная загрузка данных"));
    resize(1100, 640);
    auto *root = new QVBoxLayout(ClientArea());

    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QGridLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    const auto label = [this](const char *Name, const QString &Text) {
        auto *l = new QLabel(Text, Panel1);
        l->setObjectName(QString::fromLatin1(Name));
        return l;
    };
    const auto button = [](QWidget *Parent, const char *Name, const QString &Text) {
        auto *b = new TAdvGlowButton(Parent);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Text);
        return b;
    };
    Label1 = label("Label1", QString());
    cbFiles = new QComboBox(Panel1);
    cbFiles->setObjectName(QStringLiteral("cbFiles"));
    cbFiles->setMinimumWidth(360);
    // Entry 0 means no file. Files follow from 1, so entry n belongs to m_sheetLists[n - 1].
    cbFiles->addItem(QStringLiteral("не загружать"));
    AddFileButton = button(Panel1, "AddFileButton", QStringLiteral("..."));
    AddFileButton->setToolTip(QStringLiteral("Добавить файлы"));
    Label2 = label("Label2", QStringLiteral("лист"));
    cbSheets = new QComboBox(Panel1);
    cbSheets->setObjectName(QStringLiteral("cbSheets"));
    cbSheets->setMinimumWidth(220);
    Label3 = label("Label3", QStringLiteral("нач. строка"));
    BeginRowEdit = new QLineEdit(QStringLiteral("4"), Panel1);
    BeginRowEdit->setObjectName(QStringLiteral("BeginRowEdit"));
    BeginRowEdit->setMaximumWidth(60);
    Label4 = label("Label4", QStringLiteral("нач. столбец"));
    BeginColumnEdit = new QLineEdit(QStringLiteral("1"), Panel1);
    BeginColumnEdit->setObjectName(QStringLiteral("BeginColumnEdit"));
    BeginColumnEdit->setMaximumWidth(60);
    BtnPreload = button(Panel1, "BtnPreload", QStringLiteral("Предзагрузка"));
    MakeTemplate = button(Panel1, "MakeTemplate", QStringLiteral("Сформировать шаблон"));
    top->addWidget(Label1, 0, 0, 1, 2);
    top->addWidget(Label2, 0, 2);
    top->addWidget(Label3, 0, 3);
    top->addWidget(Label4, 0, 4);
    top->addWidget(cbFiles, 1, 0);
    top->addWidget(AddFileButton, 1, 1);
    top->addWidget(cbSheets, 1, 2);
    top->addWidget(BeginRowEdit, 1, 3);
    top->addWidget(BeginColumnEdit, 1, 4);
    top->addWidget(BtnPreload, 1, 5);
    top->addWidget(MakeTemplate, 1, 6);
    top->setColumnStretch(0, 1);
    root->addWidget(Panel1);

    Panel4 = new QWidget(ClientArea());
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *boxes = new QHBoxLayout(Panel4);
    boxes->setContentsMargins(0, 0, 0, 0);
    cbAllowPlansAll = new QCheckBox(QStringLiteral("Включать в инд. план — для всех"), Panel4);
    cbAllowPlansAll->setObjectName(QStringLiteral("cbAllowPlansAll"));
    cbAllowUmkAll = new QCheckBox(QStringLiteral("Включать в эл. метод. кабинет — для всех"), Panel4);
    cbAllowUmkAll->setObjectName(QStringLiteral("cbAllowUmkAll"));
    boxes->addWidget(cbAllowPlansAll);
    boxes->addWidget(cbAllowUmkAll);
    boxes->addStretch();
    // Shown by PageControl1Change on the pages that have yes/no columns.
    Panel4->setVisible(false);
    root->addWidget(Panel4);

    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    PageControl1->setUsesScrollButtons(true);
    // Pages are created in the order of the kinds, and the link kinds below rely on it when they
    // take page k - 1.
    for (int k = 0; k < ImportKindCount; ++k) {
        auto *page = new QWidget(PageControl1);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(k + 1));
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QTableWidget(1, 2, page);
        grid->setObjectName(QStringLiteral("StringGrid%1").arg(k + 1));
        grid->verticalHeader()->setVisible(false);
        l->addWidget(grid);
        PageControl1->addTab(page, ImportKindDefs()[size_t(k)].Caption);
    }
    // The grids of the link kinds tell the link subtype.
    const int tags[] = {1, 2, 4, 3, 5, 6};
    // Kind 34 reads tags[2] and gets 4, while kind 35 gets 3: the subtypes do not follow the order
    // of the tabs. ImportUmkLinks reads the property back as a number.
    for (int k = 32; k <= 37; ++k)
        PageControl1->widget(k - 1)->findChild<QTableWidget *>()->setProperty("Tag", tags[k - 32]);
    // Done before currentChanged is connected, so no page handler runs while the form is being
    // built. m_currentPage has to start in step with it.
    PageControl1->setCurrentIndex(PageControl1->count() - 1);
    m_currentPage = PageControl1->currentIndex();
    root->addWidget(PageControl1, 1);

    Panel2 = new QWidget(ClientArea());
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bottom = new QHBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    cbCancel = new QCheckBox(QStringLiteral("Прерывать по ошибке"), Panel2);
    cbCancel->setObjectName(QStringLiteral("cbCancel"));
    doImport = button(Panel2, "doImport", QStringLiteral("Импорт"));
    // Stays off until PreloadWorkbook has read a bound sheet.
    doImport->setEnabled(false);
    Button2 = button(Panel2, "Button2", QStringLiteral("Закрыть"));
    Button2->setProperty("cancel", true);
    bottom->addWidget(cbCancel);
    bottom->addStretch();
    bottom->addWidget(doImport);
    bottom->addWidget(Button2);
    root->addWidget(Panel2);

    SelectFile = new QFileDialog(this);
    SelectFile->setObjectName(QStringLiteral("SelectFile"));
    SelectFile->setAcceptMode(QFileDialog::AcceptOpen);
    SelectFile->setFileMode(QFileDialog::ExistingFiles);
    SelectFile->setNameFilters(xp::filterToNameFilters(
        QStringLiteral("Все файлы для загрузки|*.xlsx;*.xls;*.ods|Докумет Microsoft Excel 2007 (*.xlsx)|*.xlsx|"
                       "Докумет Microsoft Excel 97 (*.xls)|*.xls|Документ Open-Office (*.ods)|*.ods")));
    templateDlg = new QFileDialog(this);
    templateDlg->setObjectName(QStringLiteral("templateDlg"));
    templateDlg->setAcceptMode(QFileDialog::AcceptSave);
    templateDlg->setDefaultSuffix(QStringLiteral("xlsx"));
    templateDlg->setNameFilters(xp::filterToNameFilters(QStringLiteral("XLSX|*.xlsx")));

    // Name and handler are captured by value, since the inner slot runs long after this function
    // has returned.
    const auto on = [this](TAdvGlowButton *B, const char *Label, void (TInitialImportForm::*Handler)()) {
        const QString name = QString::fromLatin1(Label);
        connect(B, &QPushButton::clicked, this, [this, name, Handler] { Guard(name, [this, Handler] { (this->*Handler)(); }); });
    };
    on(AddFileButton, "AddFileButtonClick", &TInitialImportForm::AddFileButtonClick);
    on(BtnPreload, "BtnPreloadClick", &TInitialImportForm::BtnPreloadClick);
    on(MakeTemplate, "MakeTemplateClick", &TInitialImportForm::MakeTemplateClick);
    on(doImport, "doImportClick", &TInitialImportForm::doImportClick);
    on(Button2, "Button2Click", &TInitialImportForm::Button2Click);
    // The activated signal comes from a user's choice only, so code that sets the index does not
    // call the handler.
    connect(cbFiles, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbFilesCloseUp"), [this] { cbFilesCloseUp(); }); });
    connect(cbSheets, &QComboBox::activated, this,
            [this] { Guard(QStringLiteral("cbSheetsCloseUp"), [this] { cbSheetsCloseUp(); }); });
    // The clicked signal is not emitted by setChecked, so SyncAllCheckBoxes can set the box
    // without refilling the column.
    connect(cbAllowPlansAll, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbAllowPlansAllClick"), [this] { cbAllowPlansAllClick(); }); });
    connect(cbAllowUmkAll, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbAllowUmkAllClick"), [this] { cbAllowUmkAllClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Page) {
        Guard(QStringLiteral("PageControl1Change"), [this, Page] {
            // The signal arrives when the new page is already current, so m_currentPage still
            // names the page being left. Its edits are stored first, before PageControl1Change
            // overwrites them with the new page's values.
            if (m_currentPage >= 0 && m_currentPage != Page)
                PageControl1Changing(m_currentPage);
            m_currentPage = Page;
            PageControl1Change();
        });
    });
}

void TInitialImportForm::FormShow()
{
    TxpForm::FormShow();
    // The grids are set up on the first show only; a later show keeps the loaded rows and
    // bindings.
    if (!m_gridsReady)
        SetupGrids();
    PageControl1Change();
}

void TInitialImportForm::SetupGrids()
{
    m_gridsReady = true;
    const auto &defs = ImportKindDefs();
    for (int page = 0; page < PageControl1->count(); ++page) {
        auto *grid = PageControl1->widget(page)->findChild<QTableWidget *>();
        if (!grid)
            continue;
        // Kinds are tied to pages by caption, not by position. A page whose caption matches no
        // kind is left as it is and gets no settings.
        const QString caption = PageControl1->tabText(page);
        int kind = -1;
        for (int k = 0; k < ImportKindCount; ++k)
            if (SameTextAscii(defs[size_t(k)].Caption, caption)) {
                kind = k;
                break;
            }
        if (kind < 0)
            continue;
        const TImportKindDef &def = defs[size_t(kind)];
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed);
        grid->setShowGrid(true);
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // One column more than the headers: column 0 holds the sheet row number, so field i stands
        // in column i + 1.
        grid->setColumnCount(int(def.Headers.size()) + 1);
        SetGridCell(grid, 0, 0, QStringLiteral("№ строки"));
        grid->setColumnWidth(0, 80);
        // Fills the record that the rest of the form goes by. KindNo and TabNo are 1-based, and a
        // non-null Grid marks the kind as usable.
        TImportKindSettings &s = Settings[size_t(kind)];
        s.KindNo = kind + 1;
        s.TabNo = page + 1;
        s.SheetName = caption;
        s.BeginCol = 1;
        s.BeginRow = 4;
        s.Grid = grid;
        // Kinds 1 to 3 end with the two yes/no fields. Those columns get the drawn box, and the
        // filter lets the space key work where no editor opens.
        if (s.KindNo <= 3) {
            grid->setSelectionMode(QAbstractItemView::SingleSelection);
            auto *yesNo = new TInitialImportYesNoDelegate(this, grid);
            grid->setItemDelegateForColumn(grid->columnCount() - 2, yesNo);
            grid->setItemDelegateForColumn(grid->columnCount() - 1, yesNo);
            grid->installEventFilter(new TInitialImportSpaceFilter(this, grid));
        }
        // The width left after the number column, shared equally: 1100 pixels, 80 of them for the
        // numbers, and six fields give 170 each.
        const int shared = (GridClientWidth(grid) - grid->columnWidth(0)) / (grid->columnCount() - 1);
        for (int c = 1; c < grid->columnCount(); ++c) {
            const QString header = def.Headers.value(c - 1);
            SetGridCell(grid, c, 0, header);
            // Takes the wider of the header's need and the share. A Cyrillic letter is two bytes
            // in UTF-8, so "Наименование" needs 24 * 4 + 16 = 112 and gets the 170 of the example
            // above.
            grid->setColumnWidth(c, std::max(int(header.toUtf8().size()) * 4 + 16, shared));
        }
    }
}

void TInitialImportForm::FormDestroy()
{
    // The sheet lists and the file entries go together, as they are paired by position.
    m_sheetLists.clear();
    if (cbFiles)
        cbFiles->clear();
}

void TInitialImportForm::PageControl1Changing(int LeavingPage)
{
    StorePageSettings(LeavingPage);
}

void TInitialImportForm::PageControl1Change()
{
    const int page = PageControl1->currentIndex();
    Label1->setText(xp::format(QStringLiteral("Загружать %s из файла"), {PageControl1->tabText(page)}));
    // The page's settings are loaded into the edits and combo boxes first; the panel and its two
    // boxes then follow the kind and the grid of the new page.
    LoadPageSettings(page);
    Panel4->setVisible(isYesNoKind());
    SyncAllCheckBoxes();
}

// Maps a 0-based page index to its kind's settings, or to null when no kind is tied to that page.
// The result points into Settings, so a caller can change the record through it.
TImportKindSettings *TInitialImportForm::FindKindSettings(int PageIndex)
{
    for (int k = ImportKindCount - 1; k >= 0; --k)
        if (Settings[size_t(k)].TabNo == PageIndex + 1)
            return &Settings[size_t(k)];
    return nullptr;
}

const TSheetList *TInitialImportForm::SheetListOf(int Item) const
{
    // Entry 0, the "no file" choice, and indexes past the lists give null.
    if (Item < 1 || size_t(Item - 1) >= m_sheetLists.size())
        return nullptr;
    return m_sheetLists[size_t(Item - 1)].get();
}

// Copies the edits into the page's settings. Text that is not a number falls back to row 4 and
// column 1.
void TInitialImportForm::StorePageSettings(int PageIndex)
{
    TImportKindSettings *s = FindKindSettings(PageIndex);
    if (!s)
        return;
    bool ok = false;
    const int row = BeginRowEdit->text().toInt(&ok);
    s->BeginRow = ok ? row : 4;
    const int column = BeginColumnEdit->text().toInt(&ok);
    s->BeginCol = ok ? column : 1;
    // Entry 0 stores an empty name, which unbinds the kind; PreloadWorkbook then finds no sheet
    // for it.
    s->FileName = cbFiles->currentIndex() > 0 ? cbFiles->currentText() : QString();
    // An empty sheet box keeps the remembered name, so the default caption is not lost while no
    // file is chosen.
    if (!cbSheets->currentText().isEmpty())
        s->SheetName = cbSheets->currentText();
}

void TInitialImportForm::LoadPageSettings(int PageIndex)
{
    TImportKindSettings *s = FindKindSettings(PageIndex);
    if (!s)
        return;
    BeginRowEdit->setText(QString::number(s->BeginRow));
    BeginColumnEdit->setText(QString::number(s->BeginCol));
    // A file that is no longer in the list falls back to entry 0, as an empty name does.
    int item = s->FileName.isEmpty() ? -1 : cbFiles->findText(s->FileName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item < 0)
        item = 0;
    cbFiles->setCurrentIndex(item);
    cbSheets->clear();
    if (item == 0)
        return;
    if (const TSheetList *list = SheetListOf(item)) {
        for (const auto &[name, kind] : *list)
            cbSheets->addItem(name);
    }
    // If the file has no sheet of that exact name, findText gives -1 and the box shows no choice.
    cbSheets->setCurrentIndex(cbSheets->findText(s->SheetName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Scans each chosen workbook and, when one of its sheets was bound to the kind on the current
// page, shows that file and sheet at once.
void TInitialImportForm::AddFileButtonClick()
{
    const QStringList files = xp::runFileDialogFiles(*SelectFile);
    if (files.isEmpty())
        return;
    std::unique_ptr<TxpFindIndicatorForm> indicator(new TxpFindIndicatorForm(nullptr));
    indicator->show();
    const TImportKindSettings *current = FindKindSettings(PageControl1->currentIndex());
    for (const QString &file : files) {
        indicator->SetTitle(QFileInfo(file).fileName());
        auto list = std::make_unique<TSheetList>();
        // A workbook that cannot be used is skipped before both additions below, which keeps
        // cbFiles and m_sheetLists in step.
        if (!ScanWorkbook(file, *list, indicator.get()))
            continue;
        cbFiles->addItem(file);
        // The reference stays valid after the move, because only the pointer changes hands and the
        // list itself stays in place.
        const TSheetList &added = *list;
        m_sheetLists.push_back(std::move(list));
        if (!current)
            continue;
        for (const auto &[name, kind] : added)
            if (kind == current->KindNo) {
                cbSheets->clear();
                for (const auto &item : added)
                    cbSheets->addItem(item.first);
                cbSheets->setCurrentIndex(cbSheets->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
                cbFiles->setCurrentIndex(cbFiles->count() - 1);
                // The edits show where the data of the bound sheet begin, or
                // the next page change would store the old numbers.
                BeginRowEdit->setText(QString::number(current->BeginRow));
                BeginColumnEdit->setText(QString::number(current->BeginCol));
                break;
            }
    }
}

// Records every sheet of the workbook with the number of the kind it was bound to, or 0. Returns
// false for an unsupported format or a workbook without sheets.
bool TInitialImportForm::ScanWorkbook(const QString &FileName, TSheetList &SheetList, TxpFindIndicatorForm *Indicator)
{
    Indicator->SetDetail(QStringLiteral("(чтение файла)"));
    const xp::SpreadsheetFormat format = xp::formatFromExtension(FileName);
    if (format != xp::SpreadsheetFormat::Xlsx && format != xp::SpreadsheetFormat::Ods
        && format != xp::SpreadsheetFormat::Xls)
        return false;
    const xp::Workbook book = xp::readWorkbook(FileName);
    for (int i = 0; i < book.sheetCount(); ++i) {
        const xp::Worksheet &sheet = book.sheet(i);
        const QString name = NormalisedSheetName(sheet.name());
        Indicator->SetDetail(name);
        int bound = 0;
        for (TImportKindSettings &s : Settings) {
            // A kind that already has a file is passed over, so the first matching sheet wins: a
            // second workbook with the same sheet name is listed with 0 and takes nothing away.
            if (!s.Grid || !s.FileName.isEmpty() || !SameTextAscii(s.SheetName, name))
                continue;
            // Runs at binding time, so that BeginRow is right before AddFileButtonClick copies it
            // into the edit.
            FindHeaderRow(s, sheet);
            s.FileName = FileName;
            PageControl1->setTabIcon(s.TabNo - 1, initialImportBoundIcon());
            bound = s.KindNo;
            break;
        }
        SheetList.emplace_back(name, bound);
    }
    return book.sheetCount() > 0;
}

// Looks for the row with the most headers in their expected places and puts the data start below
// it. Headers in sheet row 4 have index 3, so BeginRow becomes 3 + 2 = 5. With no match at all it
// becomes 0.
void TInitialImportForm::FindHeaderRow(TImportKindSettings &S, const xp::Worksheet &Sheet)
{
    const int columns = S.Grid->columnCount() - 1;
    int best = -1;
    int bestCount = 0;
    // Only the first 19 rows are searched.
    for (int row = 0; row < 19; ++row) {
        int count = 0;
        for (int j = 0; j < columns; ++j) {
            // Compared position by position from BeginCol: a header moved to another column does
            // not count.
            const xp::Cell *cell = Sheet.cell(row, S.BeginCol - 1 + j);
            if (cell && cell->value.typeId() == QMetaType::QString
                && SameTextAscii(cell->value.toString().trimmed(), GridCell(S.Grid, j + 1, 0)))
                ++count;
        }
        // Strictly greater, so of two equally good rows the upper one is kept.
        if (count > bestCount) {
            best = row;
            bestCount = count;
        }
        if (count == columns)
            break;
    }
    // The data start below the header row (both 1-based).
    S.BeginRow = best >= 0 ? best + 2 : 0;
}

void TInitialImportForm::cbFilesCloseUp()
{
    const int item = cbFiles->currentIndex();
    if (item <= 0) {
        // Without a file there is nothing to choose from; the empty file name itself is stored by
        // StorePageSettings.
        cbSheets->clear();
        return;
    }
    TImportKindSettings *s = FindKindSettings(PageControl1->currentIndex());
    cbSheets->clear();
    if (const TSheetList *list = SheetListOf(item))
        for (const auto &[name, kind] : *list)
            cbSheets->addItem(name);
    if (!s)
        return;
    // Stored at once, and the remembered sheet name is then looked for among the sheets of the new
    // file.
    s->FileName = cbFiles->itemText(item);
    cbSheets->setCurrentIndex(cbSheets->findText(s->SheetName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Called by hand because setting the index in code does not emit activated.
    cbSheetsCloseUp();
}

void TInitialImportForm::cbSheetsCloseUp()
{
    // The tab shows the tick exactly when a sheet is selected; an empty icon removes it.
    PageControl1->setTabIcon(PageControl1->currentIndex(),
                             cbSheets->currentIndex() >= 0 ? initialImportBoundIcon() : QIcon());
}

void TInitialImportForm::BtnPreloadClick()
{
    // What was typed on the current page is still only in the widgets, and PreloadWorkbook reads
    // Settings.
    StorePageSettings(PageControl1->currentIndex());
    {
        std::unique_ptr<TxpFindIndicatorForm> indicator(new TxpFindIndicatorForm(nullptr));
        indicator->show();
        // Starts at 1 to pass over the "no file" entry.
        for (int item = 1; item < cbFiles->count(); ++item) {
            const QString file = cbFiles->itemText(item);
            indicator->SetTitle(QFileInfo(file).fileName());
            PreloadWorkbook(file, indicator.get());
        }
    }
    // The cells were just replaced, so the two boxes above the grid are worked out again.
    SyncAllCheckBoxes();
}

// Copies each bound sheet of one workbook into the grid of its kind, replacing what was there.
// Sheets that no kind refers to are ignored.
void TInitialImportForm::PreloadWorkbook(const QString &FileName, TxpFindIndicatorForm *Indicator)
{
    const xp::Workbook book = xp::readWorkbook(FileName);
    for (int i = 0; i < book.sheetCount(); ++i) {
        const xp::Worksheet &sheet = book.sheet(i);
        const QString name = NormalisedSheetName(sheet.name());
        TImportKindSettings *s = nullptr;
        for (TImportKindSettings &k : Settings)
            if (k.Grid && k.FileName == FileName && SameTextAscii(k.SheetName, name)) {
                s = &k;
                break;
            }
        if (!s)
            continue;
        Indicator->SetDetail(s->SheetName);
        QTableWidget *grid = s->Grid;
        const QStringList &fields = ImportKindDefs()[size_t(s->KindNo - 1)].Fields;
        const int columns = grid->columnCount() - 1;
        // A preload reloads: the grid starts again from one empty data row.
        grid->clearContents();
        // Rows are counted with the header, so 2 means one data row, which serves as the spare row
        // for the loop below.
        SetGridRowCount(grid, 2);
        // r is the 1-based row in the sheet and g the row being filled in the grid. They drift
        // apart wherever the sheet has blank rows.
        int r = s->BeginRow;
        int g = 1;
        int emptyRun = 0;
        // Three blank rows in succession end the sheet. One or two are skipped, and the data after
        // them are still read.
        while (emptyRun < 3) {
            bool filled = false;
            for (int k = 1; k <= columns; ++k) {
                // Each cell under its own header, a gap included.
                int row = r - 1;
                int column = s->BeginCol - 1 + k - 1;
                const xp::Cell *cell = nullptr;
                // With BeginRow 0 the first pass has row -1; it is read as blank, and the sheet
                // proper starts on the next pass.
                if (row >= 0 && column >= 0) {
                    // A merged range keeps its value in its first cell, so each row and column it
                    // covers receives that value.
                    if (const auto merged = sheet.mergedRangeAt(row, column)) {
                        row = merged->firstRow;
                        column = merged->firstColumn;
                    }
                    cell = sheet.cell(row, column);
                }
                QString text = CellText(cell);
                // Tested before the yes/no conversion, which turns an empty cell into "Нет":
                // tested afterwards, every row would count as filled and the loop would not end.
                if (!text.isEmpty())
                    filled = true;
                if (initialImportYesNoField(fields.value(k - 1)))
                    text = YesNoText(text);
                SetGridCell(grid, k, g, text);
            }
            if (filled) {
                // Column 0 keeps the row number of the sheet, which can differ from the grid row
                // after a gap.
                SetGridCell(grid, 0, g, QString::number(r));
                // Adds the next spare row and moves g to it: after the first filled row the count
                // goes from 2 to 3 and g becomes 2. A blank row adds nothing, so the next one is
                // written over it.
                SetGridRowCount(grid, GridRowCount(grid) + 1);
                g = GridRowCount(grid) - 1;
                emptyRun = 0;
            } else {
                ++emptyRun;
            }
            ++r;
        }
        // The spare last row goes; a sheet without data leaves one empty row.
        for (int k = 0; k <= columns; ++k)
            SetGridCell(grid, k, g, QString());
        // Five data rows have brought the count to 7, and dropping the spare leaves the header and
        // five. Without data the count stays 2.
        SetGridRowCount(grid, std::max(2, GridRowCount(grid) - 1));
        doImport->setEnabled(true);
    }
}

// True when the current page belongs to kinds 1 to 3 and its grid is set up. The callers below
// rely on this and dereference the settings without a check of their own. The const_cast only
// reaches the non-const lookup; nothing is changed.
bool TInitialImportForm::isYesNoKind() const
{
    const TImportKindSettings *s = const_cast<TInitialImportForm *>(this)->FindKindSettings(PageControl1->currentIndex());
    return s && s->Grid && s->KindNo >= 1 && s->KindNo <= 3;
}

void TInitialImportForm::SyncAllCheckBoxes()
{
    if (!isYesNoKind())
        return;
    const TImportKindSettings *s = FindKindSettings(PageControl1->currentIndex());
    QTableWidget *grid = s->Grid;
    // While this is set, the two click handlers return at once instead of rewriting the column.
    m_updating = true;
    // A box is checked when the column has at least one value and all its values are yes; blank
    // cells are left out. "Да", blank, "Да" checks it, while "Да", "Нет" or a column of blanks
    // does not.
    const auto sync = [grid](QCheckBox *Box, int Column) {
        bool any = false;
        bool all = true;
        for (int r = 1; r < GridRowCount(grid); ++r) {
            const QString text = GridCell(grid, Column, r);
            if (text.trimmed().isEmpty())
                continue;
            any = true;
            all = all && IsYes(text);
        }
        Box->setChecked(any && all);
    };
    sync(cbAllowPlansAll, grid->columnCount() - 2);
    sync(cbAllowUmkAll, grid->columnCount() - 1);
    m_updating = false;
}

// Writes one value into every data row of the column, blank cells included. Call it only after
// isYesNoKind has returned true, because the settings pointer is used unchecked.
void TInitialImportForm::FillYesNoColumn(int Column, bool Yes)
{
    QTableWidget *grid = FindKindSettings(PageControl1->currentIndex())->Grid;
    for (int r = 1; r < GridRowCount(grid); ++r)
        SetGridCell(grid, Column, r, Yes ? initialImportYes : initialImportNo);
    grid->viewport()->update();
}

void TInitialImportForm::cbAllowPlansAllClick()
{
    if (m_updating || !isYesNoKind())
        return;
    // The plans column is the last but one.
    FillYesNoColumn(FindKindSettings(PageControl1->currentIndex())->Grid->columnCount() - 2, cbAllowPlansAll->isChecked());
    // Works the boxes out from the cells, so a box that was checked over a grid without rows goes
    // back to unchecked.
    SyncAllCheckBoxes();
}

void TInitialImportForm::cbAllowUmkAllClick()
{
    if (m_updating || !isYesNoKind())
        return;
    // The umk column is the last one.
    FillYesNoColumn(FindKindSettings(PageControl1->currentIndex())->Grid->columnCount() - 1, cbAllowUmkAll->isChecked());
    SyncAllCheckBoxes();
}

// Reached from the mouse and the space key alike, with Row counted from 1 below the header.
// Requests outside the two columns or past the last row are ignored.
void TInitialImportForm::ToggleYesNoCell(int Column, int Row)
{
    if (!isYesNoKind() || Row < 1)
        return;
    QTableWidget *grid = FindKindSettings(PageControl1->currentIndex())->Grid;
    if (Column < grid->columnCount() - 2 || Column >= grid->columnCount() || Row >= GridRowCount(grid))
        return;
    const QString text = GridCell(grid, Column, Row);
    // A blank cell belongs to the empty row a grid keeps when it has no data, so it is not turned
    // into a value.
    if (text.isEmpty())
        return;
    SetGridCell(grid, Column, Row, IsYes(text) ? initialImportNo : initialImportYes);
    grid->viewport()->update();
    // One changed cell can make the whole column yes or break that state.
    SyncAllCheckBoxes();
}

// Writes a workbook with one sheet per page: the caption on top, the headers in row 4 and one
// framed blank row below. A later scan of such a sheet finds the headers in row 4 and starts the
// data at row 5.
void TInitialImportForm::MakeTemplateClick()
{
    const QString chosen = xp::runFileDialog(*templateDlg);
    if (chosen.isEmpty())
        return;
    const QString shortName = QFileInfo(chosen).fileName();
    if (QFileInfo::exists(chosen)
        && !program_messages::ConfirmYesNo(xp::format(QStringLiteral("Файл \"%s\" уже существует.\r\nЗаменить его?"), {shortName})))
        return;
    xp::Workbook book;
    xp::CellFormat title;
    title.bold = true;
    title.fontSize = 14;
    // Formats are registered with the workbook once, and the cells refer to them by the returned
    // ids.
    const int titleId = book.addFormat(title);
    xp::CellFormat header;
    header.bold = true;
    header.fillPattern = xp::FillPattern::Gray125;
    header.background = qRgb(0xC0, 0xC0, 0xC0);
    header.setBorders(xp::BorderStyle::Thin);
    const int headerId = book.addFormat(header);
    xp::CellFormat framed;
    framed.setBorders(xp::BorderStyle::Thin);
    const int framedId = book.addFormat(framed);
    for (int page = 0; page < PageControl1->count(); ++page) {
        const QString caption = PageControl1->tabText(page);
        // Excel allows at most 31 characters in a sheet name; the first cell carries the full
        // caption.
        xp::Worksheet &sheet = book.addSheet(caption.left(31));
        sheet.setCell(0, 0, caption, titleId);
        const auto *grid = PageControl1->widget(page)->findChild<QTableWidget *>();
        if (!grid)
            continue;
        for (int c = 1; c < grid->columnCount(); ++c) {
            const QString text = GridCell(grid, c, 0);
            // Sheet columns count from 0 and grid column 0 is the row number, so grid column c
            // goes to sheet column c - 1.
            sheet.setCell(3, c - 1, text, headerId);
            sheet.setFormatId(4, c - 1, framedId);
            sheet.setColumnWidth(c - 1, xp::spreadsheetCharsToInches(double(text.toUtf8().size() + 1)));
        }
    }
    // The user has agreed to the replacement by now, so the old file is removed before the new one
    // is written.
    QFile::remove(chosen);
    xp::writeWorkbook(book, chosen);
    program_messages::Information(xp::format(QStringLiteral("Шаблон успешно сохранен в файл \"%s\""), {shortName}));
}

void TInitialImportForm::doImportClick()
{
    RunInitialImport(*this);
}

void TInitialImportForm::Button2Click()
{
    // The result is set before close, so that it is in place when the dialog ends.
    SetModalResult(mrCancel);
    close();
}

// --- helpers --------------------------------------------------------------------

QString TInitialImportForm::GridCell(const QTableWidget *Grid, int Column, int Row)
{
    // Row 0 reads the header, row n the table's row n - 1. A missing item gives an empty string,
    // so callers need no null check.
    if (Row == 0) {
        const QTableWidgetItem *h = Grid->horizontalHeaderItem(Column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = Grid->item(Row - 1, Column);
    return item ? item->text() : QString();
}

// The writing counterpart of GridCell, with the same row numbering. Items are created on first use
// and handed to the table, which owns them.
void TInitialImportForm::SetGridCell(QTableWidget *Grid, int Column, int Row, const QString &Text)
{
    if (Row == 0) {
        Grid->setHorizontalHeaderItem(Column, new QTableWidgetItem(Text));
        return;
    }
    QTableWidgetItem *item = Grid->item(Row - 1, Column);
    if (!item) {
        item = new QTableWidgetItem;
        // The sheet row numbers are the fixed column.
        if (Column == 0) {
            // Leaving out ItemIsEditable keeps the user from changing the row numbers. An existing
            // item is reused and keeps its flags.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setBackground(Grid->palette().button());
        }
        Grid->setItem(Row - 1, Column, item);
    }
    item->setText(Text);
}

int TInitialImportForm::GridRowCount(const QTableWidget *Grid)
{
    // Counts the header, so loops over the data run from 1 to below this value.
    return Grid->rowCount() + 1;
}

void TInitialImportForm::SetGridRowCount(QTableWidget *Grid, int Rows)
{
    // The reverse of GridRowCount: 2 leaves one data row, and 0 or 1 leaves none.
    Grid->setRowCount(std::max(0, Rows - 1));
}

int TInitialImportForm::GridClientWidth(const QTableWidget *Grid)
{
    return Grid->contentsRect().width();
}

bool TInitialImportForm::IsYes(const QString &Text)
{
    // Outer spaces and case do not matter: " ДА " is yes. Everything else, an empty cell included,
    // is not.
    return Text.trimmed().toLower() == QStringLiteral("да");
}

QString TInitialImportForm::YesNoText(const QString &Text)
{
    // Reduces free text to one of the two fixed spellings; an empty text becomes "Нет".
    return IsYes(Text) ? initialImportYes : initialImportNo;
}

// Turns a sheet value into the text the grid holds. A missing cell, an empty value, an error value
// and unsupported types all give an empty string, which the preload reads as a blank cell.
QString TInitialImportForm::CellText(const xp::Cell *Cell)
{
    if (!Cell)
        return QString();
    const QVariant &v = Cell->value;
    if (xp::varIsEmptyOrNull(v) || xp::isErrorValue(v))
        return QString();
    // Tested before the type switch, so that a date is not taken for its underlying
    // representation. The form yyyy-MM-dd does not depend on the locale.
    if (xp::isDateTimeValue(v))
        return xp::daysToDateTime(xp::dateTimeValueToDays(v)).date().toString(QStringLiteral("yyyy-MM-dd"));
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        QString out;
        out.reserve(s.size());
        // Each run of spaces, tabs, line breaks and other characters up to code 32 becomes one
        // space, so a header or name broken over two lines reads as one: "a\r\n b" gives "a b".
        bool run = false;
        for (const QChar ch : s) {
            if (ch.unicode() <= 32) {
                if (!run)
                    out += u' ';
                run = true;
            } else {
                out += ch;
                run = false;
            }
        }
        return out;
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // Spreadsheets commonly store whole numbers as doubles, so 12.0 is written as "12" and can
        // be cast to an integer in SQL. Below 1e15 a whole double converts to a 64-bit integer
        // exactly.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        // Fifteen significant digits hide the binary rounding, so 0.1 stays "0.1".
        return QString::number(d, 'g', 15);
    }
    default:
        return QString();
    }
}

QString TInitialImportForm::NormalisedSheetName(const QString &Name)
{
    QString s = Name;
    // Underscores count as spaces, so a sheet named "Учебные_периоды" meets the caption "Учебные
    // периоды".
    s.replace(u'_', u' ');
    return s.trimmed();
}

// Equal apart from the case of the Latin letters A to Z. Other letters have to match exactly, so
// "Кафедры" and "кафедры" differ. Sheet names, captions and headers are all compared this way.
bool TInitialImportForm::SameTextAscii(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        // Adding 32 turns a Latin capital into its small letter: 65 for "A" becomes 97 for "a".
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + 32);
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + 32);
        if (a != b)
            return false;
    }
    return true;
}

void registerInitialImportForm(xp::TModuleRegistry &Registry)
{
    xp::TFormEntry entry;
    entry.Create = [](const xp::TFormRequest &r) -> QWidget * { return new TInitialImportForm(r.Owner); };
    // Does nothing, so a refresh request leaves the loaded grids and bindings as they are.
    entry.Refresh = [](QWidget *) {};
    Registry.RegisterForm(QStringLiteral("TInitialImportForm"), entry);
}
