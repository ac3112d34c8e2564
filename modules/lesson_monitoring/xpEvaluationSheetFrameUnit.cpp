/*
 * Shows, edits and prints the evaluation sheet of one inspected lesson: 29 scored criteria, their
 * total, an overall grade and three comment fields. One criteria table drives the captions, the
 * score boxes, the bound columns and the printed rows. Init, called once the teacher is set, picks
 * a lesson type; that choice finds the stored sheet or starts a new one, and score changes go
 * through Recalc to the grade. Printing reads the sheet back from the database, so it shows what
 * was saved. State tells a loaded sheet (0) from a new one (1) and a deleted one (2).
 */
#include "xpEvaluationSheetFrameUnit.h"

#include "AdvGlowButton.h"
#include "DataSource.h"
#include "Field.h"
#include "FloatText.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpFormFields.h"
#include "xpGuardCore.h"
#include "ProgramMessages.h"
#include "Clock.h"
#include "ModuleContract.h"
#include "xpAppUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

// One row of the sheet. Its values tie several places together, so rows can't be renumbered or
// moved freely: the boxes, the labels, the bound columns and the printed rows are all found
// through them.
struct TEvalCriterion
{
    // Runs from 0 to 28 in table order and picks the element of cbEval and lblEval as well as the
    // field. The heading has -1 and no box, so code has to turn it aside before indexing: cast to
    // size_t it would become a huge subscript.
    int Index;
    // Equals Index + 1 only up to the first part of criterion 20. The three parts share the number
    // 20, so Index 22 is shown as 21 and Index 28 as 27.
    int Number;
    QString Text;
    // Separated by semicolons, with a decimal comma inside a value, and the highest value first:
    // "1,5;0" gives 1,5 and 0. The order matters, because btnSetMaxEvalClick selects entry 0 as
    // the maximum, fillSheetTables prints the first entry as the top value and evalRange walks the
    // list backwards.
    QString Entries;
    // Position in EvalCategories. Rows of one section must stand together, because buildUi adds a
    // heading whenever the value differs from the row before. fillSheetTables repeats the section
    // bounds as fixed row numbers, which have to agree with this column.
    int Section;
    // Counts from 1, so slot n is element n - 1 of a wording set. Slot 4 is the heading of
    // criterion 20 and slots 5 to 7 are its parts; the caption, indent and print code recognise
    // the parts by that range.
    int Wording;
};

} // namespace

// The wording sets are parallel: only the position links a text to its criterion, so a text left
// out would shift the ones after it. Slots 1 to 9 serve criteria 16, 18 and 19, the heading of 20,
// its three parts, 21 and 25. No row of kEvalCriteria refers to the tenth, empty slot. This set
// also gives the captions their first texts and is what SelectWordingSet falls back on.
const TEvalWordingSet EvalWordingLecture = {
    QStringLiteral("Использование в занятии современных (актуальных) научных данных (теорий, результатов исследований, испытаний, изобретений и т.п.), а также информации о перспективах развития в рассматриваемой предметной области"),
    QStringLiteral("Владение преподавателем учебным материалом («привязанность» к тексту занятия, свобода изложения материала)"),
    QStringLiteral("Владение профессиональной и научной терминологией (уместное и грамотное применение терминов, правильность, точность и четкость определения понятий и категорий)"),
    QStringLiteral("Методика изложения учебного материала"),
    QStringLiteral("логичность и структурированность"),
    QStringLiteral("доступность, убедительность и доходчивость"),
    QStringLiteral("умение показать проблему, выделить главное и сосредоточить на нем внимание"),
    QStringLiteral("Использование приемов интенсификации освоения материала обучающимися (изложение материала в порядке усложнения, переход от ранее изученной информации к новой, использование сравнений, аналогий, примеров, проверка усвоения (понимания) материала в ходе занятия и др.)"),
    QStringLiteral("Культура и техника речи преподавателя, эффективность использования паралингвистических (фонационных, кинетических) средств коммуникации с аудиторией"),
    QString()};
const TEvalWordingSet EvalWordingSeminar = {
    QStringLiteral("Рассмотрение на занятии информации, дополняющей материалы лекции, направленной на углубление и расширение знаний обучающихся по данной теме"),
    QStringLiteral("Проведение проверки качества освоения обучающимися теоретического учебного материала, рассмотренного на лекции"),
    QStringLiteral("Владение преподавателем учебным материалом"),
    QStringLiteral("Методика ведения занятия"),
    QStringLiteral("соблюдение установленной последовательности (логики) обсуждения учебных вопросов (проблем)"),
    QStringLiteral("доступность, убедительность и доходчивость комментариев и пояснений преподавателя"),
    QStringLiteral("умение сосредоточить внимание обучающихся на обсуждении главных проблем и выведении правильных выводов"),
    QStringLiteral("Использование приемов активизации внимания и работы обучающихся (создание проблемной ситуации, «провокационные вопросы», сопоставление альтернативных точек зрения, использование элементов состязательности, само- или перекрестная рецензия ответа и др.)"),
    QStringLiteral("Принципиальность и объективность преподавателя при выставлении оценок"),
    QString()};
const TEvalWordingSet EvalWordingPractical = {
    QStringLiteral("Отработка на занятии вопросов, направленных на формирование у обучающихся умений и/или навыков (практическое овладение техникой экспериментальных исследований и анализа полученных результатов), предусмотренных учебной программой по дисциплине"),
    QStringLiteral("Проведение проверки качества освоения обучающимися ранее изученного теоретического учебного материала"),
    QStringLiteral("Владение преподавателем учебным материалом"),
    QStringLiteral("Методика проведения занятия"),
    QStringLiteral("соблюдение установленной последовательности отработки учебных вопросов"),
    QStringLiteral("доступность, убедительность и доходчивость комментариев и пояснений преподавателя"),
    QStringLiteral("создание условий и контроль за выполнением самостоятельных практических действий каждым обучающимся"),
    QStringLiteral("Использование приемов активизации внимания и работы обучающихся (имитация нештатных ситуаций (действия по вводным), разбор случаев нарушения технологической дисциплины, поиск и рассмотрение альтернативных вариантов решения задач, введение состязательности и др.)"),
    QStringLiteral("Принципиальность и объективность преподавателя при выставлении оценок"),
    QString()};
const TEvalWordingSet EvalWordingGroup = {
    QStringLiteral("Совершенствование знаний обучающихся (освоение материалов, дополняющих ранее рассмотренные на лекции) по организации применения, эксплуатации и ремонта вооружения и военной техники (объектов) путем использования на занятии соответствующих вооружения и военной техники (объектов) и/или их конструктивных элементов, макетов и моделей, а также тренажерной и/или полевой учебной базы, и/или базы для общевоенной подготовки"),
    QStringLiteral("Проведение проверки качества освоения обучающимися ранее изученного теоретического учебного материала"),
    QStringLiteral("Владение преподавателем учебным материалом"),
    QStringLiteral("Методика проведения занятия"),
    QStringLiteral("соблюдение установленной последовательности рассмотрения учебных вопросов"),
    QStringLiteral("доступность, убедительность и доходчивость комментариев и пояснений преподавателя"),
    QStringLiteral("умение наглядно демонстрировать доводимый теоретический материал на вооружении и военной технике (объектах) и/или их конструктивных элементах, макетах и моделях, а также элементах тренажерной и/или полевой учебной базы, и/или базы для общевоенной подготовки"),
    QStringLiteral("Использование приемов интенсификации освоения материала обучающимися (изложение материала в порядке усложнения, переход от ранее изученной информации к новой, использование сравнений, аналогий, примеров, постановка и разрешение проблемных вопросов, проверка усвоения (понимания) материала в ходе занятия и др.)"),
    QStringLiteral("Принципиальность и объективность преподавателя при выставлении оценок"),
    QString()};
const TEvalWordingSet EvalWordingTactical = {
    QStringLiteral("Отработка на занятии вопросов, направленных на формирование у обучающихся умений и/или навыков по организации, и/или ведению, и/или обеспечению боевых действий подразделений (частей), и/или управлению ими в бою, предусмотренных учебной программой по дисциплине"),
    QStringLiteral("Проведение проверки качества освоения обучающимися ранее изученного теоретического учебного материала (задания на самостоятельную подготовку)"),
    QStringLiteral("Владение преподавателем учебным материалом"),
    QStringLiteral("Методика проведения занятия"),
    QStringLiteral("соблюдение установленной последовательности отработки учебных вопросов"),
    QStringLiteral("доступность, убедительность и доходчивость комментариев и пояснений преподавателя"),
    QStringLiteral("создание условий и контроль за выполнением самостоятельных и/или коллективных практических действий каждым обучающимся"),
    QStringLiteral("Использование приемов активизации внимания и работы обучающихся (изучение материала в порядке усложнения, переход от отработки частных задач к выполнению боевой задачи в целом, использование сравнений, аналогий, примеров, проверка усвоения (понимания) материала в процессе обучения, поиск и рассмотрение альтернативных вариантов действий, введение состязательности и др.)"),
    QStringLiteral("Принципиальность и объективность преподавателя при выставлении оценок"),
    QString()};
namespace {
// Column (-1 the heading of 20), shown number, default text (empty: the
// wording), entries, section, wording slot (0 none).
const TEvalCriterion kEvalCriteria[] = {
    {0, 1, QStringLiteral("Своевременность начала (прибытие преподавателя в аудиторию) и окончания (команда преподавателя завершить занятие) занятия"), QStringLiteral("1;0"), 0, 0},
    {1, 2, QStringLiteral("Проверка наличия обучающихся на занятии и уточнение причин их отсутствия"), QStringLiteral("0,5;0"), 0, 0},
    {2, 3, QStringLiteral("Контроль готовности обучающихся к занятию (наличие конспектов и необходимых принадлежностей)"), QStringLiteral("0,5;0"), 0, 0},
    {3, 4, QStringLiteral("Контроль в ходе занятия соблюдения обучающимися требований общевоинских уставов (в том числе дисциплины, правил и мер безопасности, формы одежды, воинской вежливости)"), QStringLiteral("1;0"), 0, 0},
    {4, 5, QStringLiteral("Соответствие аудитории расписанию занятий и учебной цели занятия"), QStringLiteral("0,5;0"), 0, 0},
    {5, 6, QStringLiteral("Подготовленность аудитории к проведению занятия (наличие мест для размещения обучающихся и преподавателя, работоспособных технических средств обучения, иных элементов материально-технического обеспечения занятия в соответствии с тематическим планом)"), QStringLiteral("1;0"), 0, 0},
    {6, 7, QStringLiteral("Наличие у преподавателя установленных учебно-методических документов и материалов для проведения занятия и их состояние (своевременность разработки, обсуждения и утверждения, соответствие установленным в образовательной организации образцам документов, тематическому плану и учебной программе дисциплины)"), QStringLiteral("2;1;0"), 0, 0},
    {7, 8, QStringLiteral("Качество подготовки наглядного материала (презентации, плакаты, схемы, макеты и т.п.), используемого преподавателем"), QStringLiteral("0,5;0"), 0, 0},
    {8, 9, QStringLiteral("Правильность и аккуратность ведения журнала учета учебных занятий"), QStringLiteral("1;0"), 0, 0},
    {9, 10, QStringLiteral("Соответствие темы и вида занятия расписанию учебных занятий"), QStringLiteral("0,5;0"), 1, 0},
    {10, 11, QStringLiteral("Соответствие темы и учебных вопросов занятия тематическому плану и учебной программе дисциплины"), QStringLiteral("5;0"), 1, 0},
    {11, 12, QStringLiteral("Правильность определения учебной и воспитательной целей занятия (с точки зрения реализации требований к результатам освоения дисциплины и образовательной программы в целом)"), QStringLiteral("1,5;0"), 1, 0},
    {12, 13, QStringLiteral("Актуальность материала занятия (с точки зрения соответствия материала занятия профессиональной квалификации, получаемой выпускниками, потребностям предстоящей служебной деятельности, современному уровню развития науки и техники, новому опыту подготовки войск (сил) и деятельности органов военного управления) и взаимосвязь с ранее полученными знаниями"), QStringLiteral("3;0"), 1, 0},
    {13, 14, QStringLiteral("Релевантность материала занятия (соответствие содержания материала занятия ее теме и учебным вопросам, а также дидактическим единицам, определяемым учебной программой)"), QStringLiteral("5;4;3;2;1;0"), 1, 0},
    {14, 15, QStringLiteral("Использование в занятии опыта войсковой практики, опыта войн, вооруженных конфликтов и спецопераций (для математических, естественно- научных, отдельных гуманитарных и общепрофессиональных дисциплин – опыта профессиональной деятельности специалистов соответствующей квалификации)"), QStringLiteral("3;2;1;0"), 1, 0},
    {15, 16, QStringLiteral(""), QStringLiteral("2;1;0"), 1, 1},
    {16, 17, QStringLiteral("Соблюдение методического построения занятия (вступительная, основная, заключительная части)"), QStringLiteral("1;0"), 2, 0},
    {17, 18, QStringLiteral(""), QStringLiteral("2;1;0"), 2, 2},
    {18, 19, QStringLiteral(""), QStringLiteral("1;0"), 2, 3},
    {-1, 20, QStringLiteral(""), QStringLiteral(""), 2, 4},
    {19, 20, QStringLiteral(""), QStringLiteral("1;0"), 2, 5},
    {20, 20, QStringLiteral(""), QStringLiteral("1;0"), 2, 6},
    {21, 20, QStringLiteral(""), QStringLiteral("1;0"), 2, 7},
    {22, 21, QStringLiteral(""), QStringLiteral("2;1;0"), 2, 8},
    {23, 22, QStringLiteral("Контакт с аудиторией, поддержание устойчивого внимания обучающихся и создание атмосферы, обеспечивающей достижение целей занятия (установление обратной связи, контроль работы обучающихся и понимания ими учебного материала, разрешение нестандартных педагогических ситуаций и т.п.)"), QStringLiteral("2;1;0"), 2, 0},
    {24, 23, QStringLiteral("Эффективность использования учебного времени занятия (соответствие хода проведения занятия плану)"), QStringLiteral("2;1;0"), 2, 0},
    {25, 24, QStringLiteral("Наглядность обучения (активность и рациональность использования разнообразных средств обучения)"), QStringLiteral("2;1;0"), 2, 0},
    {26, 25, QStringLiteral(""), QStringLiteral("1;0"), 2, 9},
    {27, 26, QStringLiteral("Педагогический такт (уважение к обучающимся, внимание, доброжелательность, объективность)"), QStringLiteral("1;0"), 2, 0},
    {28, 27, QStringLiteral("Выполнение плана занятия и достижение целей занятия"), QStringLiteral("5;0"), 2, 0},
};
} // namespace

namespace {

// Builds the caption from which both the labels and the print start. Row 1 becomes "1. text:", the
// first two parts of criterion 20 become "- text;" and the third "- text" with nothing after it.
// printNames removes these additions by counting characters, so a different prefix or ending has
// to be changed there too.
QString evalSheetCaption(const TEvalCriterion &C, const TEvalWordingSet &Set)
{
    // Rows with a wording slot have an empty Text of their own and depend on the set; rows with
    // slot 0 read the same for each lesson type.
    const QString text = C.Wording > 0 ? Set[size_t(C.Wording - 1)] : C.Text;
    // The three parts of criterion 20 read as a list under its heading.
    if (C.Wording >= 5 && C.Wording <= 7)
        return QStringLiteral("- ") + text + (C.Wording < 7 ? QStringLiteral(";") : QString());
    return xp::format(QStringLiteral("%d. %s:"), {C.Number, text});
}

// Leaves the heading out, so 29 lists remain and the position equals Index: the list at n - 1
// belongs to the column eval<n>.
QStringList evalSheetItems()
{
    QStringList items;
    for (const TEvalCriterion &c : kEvalCriteria)
        if (c.Index >= 0)
            items << c.Entries;
    return items;
}

// Keeps the heading, unlike evalSheetItems, which makes 30 captions. The heading sits at position
// 19, so from there on a criterion's position is its Index plus one.
QStringList evalSheetCaptions()
{
    QStringList captions;
    for (const TEvalCriterion &c : kEvalCriteria)
        captions << evalSheetCaption(c, EvalWordingLecture);
    return captions;
}

} // namespace

// Objects at namespace scope are initialised in the order of their definition within a source
// file. These two lists are built from kEvalCriteria and EvalWordingLecture, so they have to stay
// below both.
const QStringList EvalItems = evalSheetItems();
const QStringList EvalCaptions = evalSheetCaptions();
const QStringList EvalCategories = {QStringLiteral("Организация занятия"), QStringLiteral("Содержание занятия"),
                                    QStringLiteral("Методика проведения занятия")};

// Table and qdmQuery1 only point at objects owned by the unique_ptr members and must not be
// deleted. Table is assigned before buildUi, which binds the data source to it. The connection is
// set in Init, so loading a sheet has to wait for that call.
TxpEvaluationSheetFrame::TxpEvaluationSheetFrame(QWidget *Parent)
    : QFrame(Parent), m_table(std::make_unique<TqdmTable>()), m_query(std::make_unique<TqdmQuery>())
{
    Table = m_table.get();
    qdmQuery1 = m_query.get();
    Table->Name = QStringLiteral("Table");
    Table->SetTableName(QStringLiteral("evaluation_sheet"));
    Table->KeyField = QStringLiteral("id");
    qdmQuery1->Name = QStringLiteral("qdmQuery1");
    buildUi();
}

// Members are destroyed after this body but before the QWidget base deletes its children. Left to
// that order, the score boxes and memos inside the scroll area would outlive the table, hence the
// explicit delete.
TxpEvaluationSheetFrame::~TxpEvaluationSheetFrame()
{
    // The editors' links go before the table they point at.
    delete ScrollBox1;
    ScrollBox1 = nullptr;
}

void TxpEvaluationSheetFrame::Guard(const QString &Label, const std::function<void()> &Handler)
{
    xp::runGuarded(this, Label, QStringLiteral("forms"), Handler);
}

// Runs once, from the constructor, when neither the lesson type nor the sheet is known. The
// criteria rows are made by walking kEvalCriteria, so a new criterion needs a table row and room
// in the arrays but no layout code.
void TxpEvaluationSheetFrame::buildUi()
{
    setObjectName(QStringLiteral("frEvaluationSheet"));
    DataSource = new TDataSource(this);
    DataSource->setObjectName(QStringLiteral("DataSource"));
    DataSource->SetDataSet(Table);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    lblOccupationType = new QLabel(QStringLiteral("Вид занятия"), this);
    lblOccupationType->setObjectName(QStringLiteral("lblOccupationType"));
    cbOccupationType = new TcxComboBox(this);
    cbOccupationType->setObjectName(QStringLiteral("cbOccupationType"));
    cbOccupationType->setStyle(TComboBoxStyle::csDropDownList);
    cbOccupationType->setMinimumWidth(260);
    lblSystemTypeWarning = new QLabel(
        QStringLiteral("Для выбранного вида занятия не указано сопоставление с системным видом занятия."), this);
    lblSystemTypeWarning->setObjectName(QStringLiteral("lblSystemTypeWarning"));
    lblSystemTypeWarning->setStyleSheet(QStringLiteral("color: #c00000"));
    lblSystemTypeWarning->setWordWrap(true);
    lblSystemTypeWarning->setVisible(false);
    top->addWidget(lblOccupationType);
    top->addWidget(cbOccupationType);
    top->addWidget(lblSystemTypeWarning, 1);
    layout->addLayout(top);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    // The sections and criteria come from the sheet's template, as many as
    // it has: they scroll under the fixed top rows.
    ScrollBox1->setProperty(xp::ScrollsUpAndDownProperty, true);
    auto *inner = new QWidget(ScrollBox1);
    inner->setObjectName(QStringLiteral("ScrollBox1Inner"));
    auto *grid = new QGridLayout(inner);
    grid->setColumnStretch(0, 1);
    int row = 0;
    // No section has the number -1, so the first criterion already counts as a change and opens
    // its section with a heading.
    int section = -1;
    QFont bold = font();
    bold.setBold(true);
    for (const TEvalCriterion &c : kEvalCriteria) {
        if (c.Section != section) {
            section = c.Section;
            auto *heading = new QLabel(EvalCategories.at(section), inner);
            heading->setObjectName(QStringLiteral("lblCategory%1").arg(section + 1));
            heading->setFont(bold);
            lblCategory[size_t(section)] = heading;
            grid->addWidget(heading, row++, 0, 1, 2);
        }
        // The lecture texts stand here until ApplyWordings replaces the captions that depend on
        // the lesson type.
        auto *caption = new QLabel(evalSheetCaption(c, EvalWordingLecture), inner);
        caption->setWordWrap(true);
        // The heading takes both columns and gets no box. Leaving the pass here keeps its Index of
        // -1 away from the subscripts and the column name below.
        if (c.Index < 0) {
            caption->setObjectName(QStringLiteral("lblEval20Heading"));
            lblEval20Heading = caption;
            grid->addWidget(caption, row++, 0, 1, 2);
            continue;
        }
        caption->setObjectName(QStringLiteral("lblEval%1").arg(c.Index + 1));
        if (c.Wording >= 5 && c.Wording <= 7)
            caption->setIndent(16);
        auto *box = new TcxDBCombobox(inner);
        box->setObjectName(QStringLiteral("cbEval%1").arg(c.Index + 1));
        box->setStyle(TComboBoxStyle::csDropDownList);
        for (const QString &entry : c.Entries.split(QLatin1Char(';')))
            box->Items().Add(entry);
        box->setFixedWidth(72);
        box->SetDataSource(DataSource);
        box->SetDataField(EvalColumn(c.Index));
        // A changed score renews the total and the grade. With m_loading set the signal is
        // ignored, so filling many boxes does not recalculate on half-filled values; the code that
        // fills them brings the total up to date itself afterwards.
        box->Properties()->setOnEditValueChanged([this](QObject *) {
            if (!m_loading)
                cbEval1cxComboBoxPropertiesEditValueChanged();
        });
        caption->setBuddy(box);
        lblEval[size_t(c.Index)] = caption;
        cbEval[size_t(c.Index)] = box;
        grid->addWidget(caption, row, 0);
        grid->addWidget(box, row++, 1, Qt::AlignTop);
    }
    lblComments = new QLabel(QStringLiteral("КОММЕНТАРИИ ПО ИТОГАМ ПРОВЕРКИ"), inner);
    lblComments->setObjectName(QStringLiteral("lblComments"));
    lblComments->setFont(bold);
    grid->addWidget(lblComments, row++, 0, 1, 2);
    // Takes row by reference and so continues below the criteria: each memo uses two grid rows,
    // one for its label and one for the editor.
    const auto memo = [&](const char *Name, const char *Field, const QString &Caption) {
        auto *label = new QLabel(Caption, inner);
        grid->addWidget(label, row++, 0, 1, 2);
        auto *m = new TcxDBMemo(inner);
        m->setObjectName(QString::fromLatin1(Name));
        m->SetDataSource(DataSource);
        m->SetDataField(QString::fromLatin1(Field));
        m->setFixedHeight(64);
        label->setBuddy(m);
        grid->addWidget(m, row++, 0, 1, 2);
        return m;
    };
    mmPositiveAspects = memo("mmPositiveAspects", "positive_aspects", QStringLiteral("Положительные стороны занятия:"));
    mmDisadvantages = memo("mmDisadvantages", "disadvantages", QStringLiteral("Недостатки, выявленные в ходе занятия:"));
    mmRecommendations = memo("mmRecommendations", "recommendations",
                             QStringLiteral("Рекомендации по подготовке и проведению занятия:"));
    ScrollBox1->setWidget(inner);
    layout->addWidget(ScrollBox1, 1);

    auto *grade = new QHBoxLayout;
    auto *lblGrade = new QLabel(QStringLiteral("Оценка:"), this);
    cbCommonEvaluation = new TcxComboBox(this);
    cbCommonEvaluation->setObjectName(QStringLiteral("cbCommonEvaluation"));
    cbCommonEvaluation->setStyle(TComboBoxStyle::csDropDownList);
    // The position is the stored value: common_eval holds 0 for the first entry and 3 for the
    // last. CalcGrade returns these positions and the report's SQL turns them back into the same
    // words, so the order can't be changed in one place alone.
    for (const char *g : {"Неудовлетворительно", "Удовлетворительно", "Хорошо", "Отлично"})
        cbCommonEvaluation->addItem(QString::fromUtf8(g));
    // A combo box selects the first item added to it while it is empty; this undoes that choice.
    // The change signal is connected further down, so building the list does not reach the grade
    // handler.
    cbCommonEvaluation->setCurrentIndex(-1);
    cbCommonEvaluation->setMinimumWidth(190);
    lblGrade->setBuddy(cbCommonEvaluation);
    auto *lblSum = new QLabel(QStringLiteral("Общая сумма:"), this);
    lblCommonSum = new QLabel(this);
    lblCommonSum->setObjectName(QStringLiteral("lblCommonSum"));
    lblCommonSum->setMinimumWidth(40);
    grade->addWidget(lblGrade);
    grade->addWidget(cbCommonEvaluation);
    grade->addSpacing(12);
    grade->addWidget(lblSum);
    grade->addWidget(lblCommonSum);
    grade->addStretch(1);
    layout->addLayout(grade);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *Name, const QString &Caption, const QString &Hint) {
        auto *b = new TAdvGlowButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setCaption(Caption);
        // In a dialog, an auto-default button with the focus is pressed by Enter. Turning that off
        // keeps the key from setting or clearing scores by accident.
        b->setAutoDefault(false);
        if (!Hint.isEmpty())
            b->setToolTip(Hint);
        buttons->addWidget(b);
        return b;
    };
    btnSetMaxEval = button("btnSetMaxEval", QStringLiteral("Установить макс. оценки"), QString());
    btnClearEvals = button("btnClearEvals", QStringLiteral("Сбросить все оценки"), QString());
    btnCalcCommonEval = button("btnCalcCommonEval", QStringLiteral("Пересчитать оценку"),
                               QStringLiteral("Вернуться к автоматически рассчитанной общей оценке"));
    acDeleteEval = new QAction(QStringLiteral("Удалить оценки"), this);
    acDeleteEval->setObjectName(QStringLiteral("acDeleteEval"));
    acDeleteEval->setToolTip(QStringLiteral("Удалить все оценки, привязанные к строке журнала мониторинга"));
    acAddEval = new QAction(QStringLiteral("Продолжить редактирование"), this);
    acAddEval->setObjectName(QStringLiteral("acAddEval"));
    acAddEval->setToolTip(QStringLiteral("Продолжить редактирование оценок, привязанных к строке журнала мониторинга"));
    btnDeleteEval = button("btnDeleteEval", acDeleteEval->text(), acDeleteEval->toolTip());
    btnAddEval = button("btnAddEval", acAddEval->text(), acAddEval->toolTip());
    buttons->addStretch(1);
    layout->addLayout(buttons);

    // A button follows its action's enabled state, as a bound button does.
    for (const auto &bound : {std::pair{acDeleteEval, btnDeleteEval}, std::pair{acAddEval, btnAddEval}}) {
        QAction *action = bound.first;
        TAdvGlowButton *b = bound.second;
        // QAction::changed tells of a change, not of the state at connection time. The two update
        // calls at the end of buildUi therefore come after these connections, so that the buttons
        // start out matching their actions.
        connect(action, &QAction::changed, b, [action, b] { b->setEnabled(action->isEnabled()); });
        connect(b, &QAbstractButton::clicked, action, &QAction::trigger);
    }
    connect(acDeleteEval, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("acDeleteEvalExecute"), [this] { acDeleteEvalExecute(); }); });
    connect(acAddEval, &QAction::triggered, this,
            [this] { Guard(QStringLiteral("acAddEvalExecute"), [this] { acAddEvalExecute(); }); });
    // Reached by a choice of the user and by setCurrentIndex in code alike. Init relies on the
    // second to load its first sheet.
    connect(cbOccupationType, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbOccupationTypecxComboBoxPropertiesEditValueChanged"),
              [this] { cbOccupationTypecxComboBoxPropertiesEditValueChanged(); });
    });
    connect(cbCommonEvaluation, &QComboBox::currentIndexChanged, this, [this] {
        Guard(QStringLiteral("cbCommonEvaluationcxComboBoxPropertiesEditValueChanged"),
              [this] { cbCommonEvaluationcxComboBoxPropertiesEditValueChanged(); });
    });
    connect(btnSetMaxEval, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSetMaxEvalClick"), [this] { btnSetMaxEvalClick(); }); });
    connect(btnClearEvals, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnClearEvalsClick"), [this] { btnClearEvalsClick(); }); });
    connect(btnCalcCommonEval, &QAbstractButton::clicked, this,
            [this] { Guard(QStringLiteral("btnCalcCommonEvalClick"), [this] { btnCalcCommonEvalClick(); }); });
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// --- operations

void TxpEvaluationSheetFrame::Init()
{
    // The teacher is the one input checked here, since FindSheet searches by it and NewSheet
    // stores it. OccupationType may be 0: the user then chooses among five lesson types, while a
    // given type leaves a list with that type alone.
    if (TeacherMid == 0)
        throw TTeacherMustBeException(ApplyVocabulary(QStringLiteral("Необходимо указать преподавателя")));
    Table->SetConnection(dataModule().qdmConnection());
    qdmQuery1->SetConnection(dataModule().qdmConnection());
    QString sql;
    if (OccupationType != 0) {
        sql = xp::format(QStringLiteral("SELECT typeid, typename FROM EventTools \r\n  where typeid = %d"),
                         {OccupationType});
    } else {
        // Vocabulary texts are the institution's: each goes in as a literal.
        QVariantList names;
        // The five names fill the five %s of the query below, so a name added here needs a
        // placeholder there. They go through ApplyVocabulary because typename is compared with the
        // institution's own wording.
        for (const char *name : {"Лекция", "Семинар", "Лабораторная работа", "Групповое занятие",
                                 "Тактические (тактико-специальные) занятия и учения"})
            names << SqlStringLiteral(ApplyVocabulary(QString::fromUtf8(name)));
        sql = xp::format(QStringLiteral("SELECT typeid, typename FROM EventTools \r\n  where typename in "
                                        "(%s,%s,%s,%s,%s)\r\n  order by typeid"),
                         names);
    }
    int chosen = -1;
    {
        // Clearing and filling the list changes its index. Unblocked, that would run the type
        // handler and start a sheet for a type nobody has chosen yet.
        const QSignalBlocker block(cbOccupationType);
        cbOccupationType->clear();
        dataModule().FillComboFromSQL(cbOccupationType, sql, false, false);
        // Filling an empty combo box leaves index 0 selected. Going back to -1 makes the later
        // setCurrentIndex(0) a real change; without it no signal would follow and no sheet would
        // be loaded.
        cbOccupationType->setCurrentIndex(-1);
        // Stays -1 when the given type has no row in EventTools, or when the list lacks the
        // vocabulary's word for a lecture. No sheet is then loaded or started until an entry is
        // chosen.
        if (OccupationType != 0)
            chosen = cbOccupationType->count() > 0 ? 0 : -1;
        else
            chosen = cbOccupationType->findText(ApplyVocabulary(QStringLiteral("Лекция")));
    }
    // Must come before the entry is chosen, because the handler that follows stores the chosen
    // type in OccupationType. Tested afterwards, the value would no longer be 0 and the user could
    // not change a type that was only preselected.
    cbOccupationType->setEnabled(OccupationType == 0);
    // Choosing the entry loads or starts its sheet.
    if (chosen >= 0)
        cbOccupationType->setCurrentIndex(chosen);
    ScrollBox1->verticalScrollBar()->setValue(0);
    HookBackspace();
    // LoadSheet does not put a read-only table into edit state and NewSheet does not open one, so
    // the buttons that change the sheet are switched off after the load.
    if (Table->ReadOnly)
        for (QWidget *w : {static_cast<QWidget *>(btnClearEvals), static_cast<QWidget *>(btnCalcCommonEval),
                           static_cast<QWidget *>(btnDeleteEval), static_cast<QWidget *>(btnSetMaxEval)})
            w->setEnabled(false);
    // The type handler has already done this if an entry was chosen. The call matters when none
    // was: the captions and the warning then still have to be matched to the current type.
    ApplyWordings();
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// The tooltips are set on each call, so they follow the vocabulary, while the event filter is
// installed on the first call only. Init may therefore run again on the same frame.
void TxpEvaluationSheetFrame::HookBackspace()
{
    for (TcxDBCombobox *box : cbEval) {
        if (!m_hooked)
            box->installEventFilter(this);
        box->setToolTip(ApplyVocabulary(QStringLiteral("Нажмите Backspace для очистки")));
    }
    m_hooked = true;
}

bool TxpEvaluationSheetFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<TcxDBCombobox *>(Watched);
        if (box && std::find(cbEval.begin(), cbEval.end(), box) != cbEval.end()) {
            bool taken = false;
            // cbEval29KeyPress expects the character code 8 for Backspace. Any other key is passed
            // as 0, which it declines, so the box handles that key as usual.
            const int key = static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Backspace ? 8 : 0;
            Guard(QStringLiteral("cbEval29KeyPress"), [&] { taken = cbEval29KeyPress(box, key); });
            // taken starts as false and is set only by the handler's answer, so a key the handler
            // did not claim goes on to the box.
            if (taken)
                return true;
        }
    }
    return QFrame::eventFilter(Watched, Event);
}

// The choice follows the system type linked to the lesson type, not the lesson type's own name,
// which an institution may word freely. NoSystemType reports that no name was found, as for type 0
// or a type without a link. A name that matches none of the comparisons gets the lecture set but
// raises no warning. Only the arguments are used, so the batch print can call it as well.
TEvalWordingSet TxpEvaluationSheetFrame::SelectWordingSet(qint32 Type, bool &NoSystemType)
{
    QString name;
    if (Type != 0)
        name = xp::sqlText(xp::format(QStringLiteral("SELECT est.name FROM eventtools et \r\n  LEFT JOIN "
                                                     "eventtools_system_type est ON est.id = et.system_typeid \r\n "
                                                     "WHERE et.typeid = %d"),
                                      {Type}));
    NoSystemType = name.isEmpty();
    if (name == QStringLiteral("Семинар"))
        return EvalWordingSeminar;
    if (name == QStringLiteral("Практическое занятие") || name == QStringLiteral("Лабораторная работа"))
        return EvalWordingPractical;
    if (name == QStringLiteral("Групповое занятие") || name == QStringLiteral("Групповое упражнение"))
        return EvalWordingGroup;
    if (name == QStringLiteral("Тактическое занятие") || name == QStringLiteral("Тактико-специальное занятие"))
        return EvalWordingTactical;
    return EvalWordingLecture;
}

// Nine captions depend on the lesson type: one for each wording slot in use, the heading of
// criterion 20 among them. Print reads its texts from these labels, so they have to match
// OccupationType by then.
void TxpEvaluationSheetFrame::ApplyWordings()
{
    const TEvalWordingSet set = SelectWordingSet(OccupationType, NoSystemType);
    for (const TEvalCriterion &c : kEvalCriteria) {
        if (c.Wording == 0)
            continue;
        QLabel *label = c.Index < 0 ? lblEval20Heading : lblEval[size_t(c.Index)];
        label->setText(evalSheetCaption(c, set));
    }
    lblSystemTypeWarning->setText(
        QStringLiteral("Для выбранного вида занятия не указано сопоставление с системным видом занятия."));
    lblSystemTypeWarning->setVisible(NoSystemType);
}

// Tells whether the fields may be written. It turns false once SaveSheet has posted the row, and
// stays so until LoadSheet or NewSheet opens a row for editing again.
bool TxpEvaluationSheetFrame::Editing() const
{
    return Table->Active() && (Table->State() == dsEdit || Table->State() == dsInsert);
}

// Looks a sheet up by teacher, lesson type and journal row together, so all three must be current
// before the call. The result 0 means that there is none; the type handler then starts a new
// sheet.
qint32 TxpEvaluationSheetFrame::FindSheet()
{
    qdmQuery1->Close();
    qdmQuery1->SetSQL(xp::format(QStringLiteral("select id from evaluation_sheet es \r\n  where es.mid = %d \r\n  and "
                                                "es.event_type_id = %d\r\n  and es.jmid = %d"),
                                 {TeacherMid, OccupationType, JournalId}));
    qdmQuery1->Open();
    qint32 id = 0;
    if (!qdmQuery1->IsEmpty()) {
        qdmQuery1->First();
        id = qdmQuery1->Fields()[0]->AsInteger();
    }
    qdmQuery1->Close();
    return id;
}

void TxpEvaluationSheetFrame::cbOccupationTypecxComboBoxPropertiesEditValueChanged()
{
    // Asked before anything else, because LoadSheet and NewSheet close the table and the edits of
    // the previous type have to be posted while it is still open.
    if (Editing() && Table->Modified() && program_messages::ConfirmYesNo(QStringLiteral("Данные изменены. Сохранить?")))
        SaveSheet();
    // An empty choice counts as type 0. ApplyWordings, FindSheet and NewSheet all read
    // OccupationType, so it is set before any of them runs.
    OccupationType = cbOccupationType->currentIndex() >= 0 ? cbOccupationType->GetSelectedObject().toInt() : 0;
    ApplyWordings();
    const qint32 id = FindSheet();
    if (id == 0)
        NewSheet();
    else
        LoadSheet(id);
}

// Opens the one row with this key and, unless the table is read-only, leaves it in edit state, so
// that the user can type at once. The key filter is replaced while the table is closed and takes
// effect with Open.
void TxpEvaluationSheetFrame::LoadSheet(qint32 SheetId)
{
    {
        const auto loading = LoadingScope();
        Table->Close();
        Table->SetKeyFilter(QString::number(SheetId));
        Table->Open();
        if (!Table->ReadOnly) {
            State = 0;
            Table->Edit();
            // Only gaps are filled: a sheet that already has a date and a checker keeps them, even
            // when someone else opens it.
            if (Table->FieldByName(u"eval_date")->IsNull())
                Table->FieldByName(u"eval_date")->SetAsDateTime(xp::now());
            if (Table->FieldByName(u"checker_mid")->IsNull())
                Table->FieldByName(u"checker_mid")->SetAsInteger(CheckerMid);
        }
    }
    // Comes after the loading scope has ended, when the boxes show the stored scores, since the
    // total is read from the boxes and not from the fields.
    ApplyStoredGrade();
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// Leaves an appended row in the table that reaches the database only with SaveSheet. With a
// read-only table it just closes and State keeps its value; that is how a deleted sheet stays away
// when the user goes on to another lesson type.
void TxpEvaluationSheetFrame::NewSheet()
{
    {
        const auto loading = LoadingScope();
        Table->Close();
        if (!Table->ReadOnly) {
            State = 1;
            // FindSheet uses 0 for "no sheet", and the same value serves as the key here: the
            // table opens without an existing row and the new one is appended to it.
            Table->SetKeyFilter(QStringLiteral("0"));
            Table->Open();
            Table->Append();
            Table->FieldByName(u"mid")->SetAsInteger(TeacherMid);
            Table->FieldByName(u"checker_mid")->SetAsInteger(CheckerMid);
            Table->FieldByName(u"event_type_id")->SetAsInteger(OccupationType);
            Table->FieldByName(u"jmid")->SetAsInteger(JournalId);
            Table->FieldByName(u"eval_date")->SetAsDateTime(xp::now());
        }
    }
    ApplyStoredGrade();
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// Decides whose grade is shown. A stored grade may have been picked by hand, so it is kept and
// only the total is renewed; without one the grade is calculated. With the table closed nothing
// happens.
void TxpEvaluationSheetFrame::ApplyStoredGrade()
{
    TField *grade = Table->Active() ? Table->FindField(u"common_eval") : nullptr;
    if (!grade)
        return;
    if (!grade->IsNull()) {
        {
            // Showing the stored value must not pass for a choice of the user, so the grade
            // handler is kept out of it.
            const QSignalBlocker block(cbCommonEvaluation);
            const int stored = grade->AsInteger();
            // Values outside the list show as no choice. That includes -1, which SaveSheet writes
            // when no grade is selected.
            cbCommonEvaluation->setCurrentIndex(stored >= 0 && stored < cbCommonEvaluation->count() ? stored : -1);
        }
        Recalc(false);
    } else {
        Recalc(true);
    }
}

double TxpEvaluationSheetFrame::CalcTotal() const
{
    // Entries carry a decimal comma whatever the locale says.
    double total = 0;
    for (const TcxDBCombobox *box : cbEval)
        if (box->currentIndex() >= 0)
            total += box->currentText().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    return total;
}

// Gives the score as a whole number for the threshold tests. Whatever is not a whole number gives
// 100, both an empty box and an entry such as "0,5". An unanswered criterion therefore passes the
// thresholds, and its missing points count only through the total.
int TxpEvaluationSheetFrame::EvalInt(int Index) const
{
    const TcxDBCombobox *box = cbEval[size_t(Index)];
    bool ok = false;
    const int value = box->currentIndex() >= 0 ? box->currentText().trimmed().toInt(&ok) : 0;
    return ok ? value : 100;
}

// True when each key score is greater than the threshold; a score equal to it fails. With
// threshold 1, a 1 for criterion 7 is enough for false. The parts of criterion 20 are added first,
// so 1, 1 and 0 make 2 and pass, though one part has no points.
bool TxpEvaluationSheetFrame::KeyCriteriaAbove(int Threshold) const
{
    // Criteria 7, 11, 13, 14, the parts of 20 together, and 22.
    const int values[] = {EvalInt(6), EvalInt(10), EvalInt(12), EvalInt(13), EvalInt(19) + EvalInt(20) + EvalInt(21),
                          EvalInt(23)};
    for (int v : values)
        if (v <= Threshold)
            return false;
    return true;
}

// Returns a position in the grade list, 0 to 3. A 0 for the last criterion, whether the lesson
// reached its goals, gives 0 whatever the total. Otherwise the total sets the band, and a weak key
// criterion takes the grade one step down: a total of 48 gives 3, but 2 if criterion 7 has only 1
// point.
int TxpEvaluationSheetFrame::CalcGrade() const
{
    if (EvalInt(28) <= 0)
        return 0;
    // Scores come in halves while the bands have whole bounds, so 45,5 would fall between two of
    // them. nearbyint rounds halves to the even number in the default mode: 45,5 becomes 46, 39,5
    // becomes 40 and 29,5 becomes 30, so a half below a bound reaches the higher band.
    const double rounded = std::nearbyint(Total);
    if (rounded >= 46 && rounded <= 50)
        return KeyCriteriaAbove(1) ? 3 : 2;
    if (rounded >= 40 && rounded <= 45)
        return KeyCriteriaAbove(0) ? 2 : 1;
    if (rounded >= 30 && rounded <= 39)
        return KeyCriteriaAbove(0) ? 1 : 0;
    return 0;
}

// Total is renewed first, because CalcGrade reads the member and not the boxes. With WithGrade
// set, the calculated grade replaces the one on display, also one picked by hand; setting the box
// then runs its handler, which copies the grade into the row.
void TxpEvaluationSheetFrame::Recalc(bool WithGrade)
{
    Total = CalcTotal();
    lblCommonSum->setText(xp::floatToStr(Total));
    if (WithGrade)
        cbCommonEvaluation->setCurrentIndex(CalcGrade());
}

void TxpEvaluationSheetFrame::SaveSheet()
{
    // Without a checker the user is told so and nothing is posted; the row stays in its edit state
    // with the entries in it.
    if (CheckerMid == 0) {
        program_messages::Information(QStringLiteral("Не указан проверяющий"));
        return;
    }
    if (!Editing())
        return;
    // The journal row is part of the key FindSheet searches by. A sheet stored with an empty or
    // zero jmid would not be found again from this journal row.
    TField *jmid = Table->FieldByName(u"jmid");
    if (jmid->IsNull() || jmid->AsInteger() == 0)
        jmid->SetAsInteger(JournalId);
    if (Table->FieldByName(u"checker_mid")->IsNull())
        Table->FieldByName(u"checker_mid")->SetAsInteger(CheckerMid);
    // Written here in any case, because the grade handler runs only when the index changes. If the
    // box already showed the calculated grade when a new sheet was started, the field is still
    // empty at this point.
    Table->FieldByName(u"common_eval")->SetAsInteger(cbCommonEvaluation->currentIndex());
    Table->Post();
}

// Drops the pending edits. The bound boxes go back to the row's former values, and the loading
// scope covers that change.
void TxpEvaluationSheetFrame::CancelSheet()
{
    if (Editing()) {
        const auto loading = LoadingScope();
        Table->Cancel();
    }
}

namespace {

// The allowed values lowest first: "0, 1 или 2".
QString evalRange(const QStringList &Entries)
{
    QString text;
    // Goes backwards because the entries are stored highest first. For "0,5" and "0" it starts
    // with "0", then puts the word for "or" before the last one: "0 или 0,5". A single entry comes
    // out without a separator.
    for (int i = int(Entries.size()) - 1; i >= 0; --i) {
        if (i != int(Entries.size()) - 1)
            text += i == 0 ? QStringLiteral(" или ") : QStringLiteral(", ");
        text += Entries.at(i);
    }
    return text;
}

// The criterion texts of the print from the 30 captions in sheet order
// (the heading of 20 before its parts): number and colon dropped, the
// first part of 20 under its heading.
QStringList printNames(const QStringList &Captions)
{
    // Needs one caption for each row of kEvalCriteria, in that order, since the two are read by
    // the same position. The heading gives no name of its own, so 30 captions become 29 names and
    // name n - 1 belongs to column eval<n>.
    QStringList names;
    QString heading;
    int part = 0;
    for (int i = 0; i < int(std::size(kEvalCriteria)); ++i) {
        const TEvalCriterion &c = kEvalCriteria[i];
        const QString &caption = Captions.at(i);
        if (c.Index < 0) {
            // Kept for the first part of criterion 20, which follows directly in the table.
            // Cutting three characters and the colon from "20. text:" leaves a space in front,
            // which the SQL trims later.
            heading = caption.mid(3).chopped(1);
            continue;
        }
        if (c.Wording >= 5 && c.Wording <= 7) {
            ++part;
            // Only the first two parts end in a semicolon. Cutting the third as well would take
            // the last letter of its text.
            const QString text = part < 3 ? caption.chopped(1) : caption;
            names << (part == 1 ? heading + QStringLiteral("\r\n") + text : text);
            continue;
        }
        // Three characters are exactly "1. ", so criteria 1 to 9 come out without a space in
        // front. From "10. text:" on one space remains; fillSheetTables removes it with trim for
        // rows 10 and up.
        names << caption.mid(3).chopped(1);
    }
    return names;
}

// The two session tables of the report: the sheet's header and one row
// per criterion, both empty for a sheet never saved.
void fillSheetTables(qint32 Journal, qint32 Type, const QStringList &Names, const QList<QStringList> &Entries)
{
    TxpDataModule &dm = dataModule();
    // Temporary tables last as long as the session, so a second print over the same connection
    // would otherwise fail at the create statement.
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_evaluation_sheet_header; "));
    // The order matches the values 0 to 3 of common_eval, and the four literals fill the first
    // four %s of the query. The journal row and the lesson type have to follow them in the
    // argument list.
    QVariantList grades;
    for (const char *grade : {"Неудовлетворительно", "Удовлетворительно", "Хорошо", "Отлично"})
        grades << SqlStringLiteral(ApplyVocabulary(QString::fromUtf8(grade)));
    dm.ExecuteSQL(xp::format(
        QStringLiteral("create temporary table tmp_evaluation_sheet_header as select es.id, es.eval_date, "
                       "et.typename as event_name, es.common_eval, es.positive_aspects, es.disadvantages, "
                       "es.recommendations, case es.common_eval when 0 then %s when 1 then %s when 2 then %s "
                       "when 3 then %s else '' end as common_eval_text from evaluation_sheet es "
                       "join eventtools et on et.typeid = es.event_type_id "
                       "where es.jmid = %d and es.event_type_id = %d"),
        grades + QVariantList{Journal, Type}));
    dm.ExecuteSQL(QStringLiteral("drop table if exists tmp_evaluation_sheet; "));
    dm.ExecuteSQL(QStringLiteral(
        "create temporary table tmp_evaluation_sheet (eval character varying, common_eval character varying, "
        "eval_name character varying, eval_category character varying, eval_ord integer, eval_range character "
        "varying, eval_max_value numeric(10,2));"));
    // The 29 rows are inserted in four statements, and the third section is split between the last
    // two. Each range lies within one section: 1 to 9, 10 to 16, and the rest.
    const std::pair<int, int> blocks[] = {{1, 9}, {10, 16}, {17, 23}, {24, 29}};
    for (const auto &[first, last] : blocks) {
        QStringList selects;
        for (int n = first; n <= last; ++n) {
            const QString name = SqlStringLiteral(Names.at(n - 1));
            const QString category = SqlStringLiteral(EvalCategories.at(n <= 9 ? 0 : n <= 16 ? 1 : 2));
            // The first entry is the highest score. It goes into the SQL as a bare number, so
            // "1,5" has to become 1.5; with the comma it would read as two columns.
            const QString max = EvalItems.at(n - 1).section(QLatin1Char(';'), 0, 0).replace(QLatin1Char(','), QLatin1Char('.'));
            selects << xp::format(QStringLiteral("select es.eval%d as eval, es.eval%d as common_eval, %s as eval_name, "
                                                 "%s as eval_category, %d as eval_ord, %s as eval_range, %s as "
                                                 "eval_max_value from evaluation_sheet es where es.jmid = %d and "
                                                 "es.event_type_id = %d"),
                                  {n, n, n >= 10 ? QStringLiteral("trim(") + name + QStringLiteral(")") : name, category, n,
                                   SqlStringLiteral(evalRange(Entries.at(n - 1))), max, Journal, Type});
        }
        // union drops equal rows, but eval_ord differs in each select, so two criteria with the
        // same score and range both stay.
        dm.ExecuteSQL(QStringLiteral("insert into tmp_evaluation_sheet ") + selects.join(QStringLiteral(" union ")));
    }
}

// The columns of the query's first row into the parameters, in the given
// order; none when it finds no row.
void setParamsFromSQL(TxpMemParamManager &Params, const QString &SQL,
                      const QList<std::pair<const char *, const char *>> &Names)
{
    // When the query finds no row the parameters are not set at all, rather than set to empty
    // texts. Further rows are ignored, so a query whose order matters has to sort or limit itself.
    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(SQL);
    if (q->IsEmpty())
        return;
    q->First();
    for (const auto &[param, column] : Names)
        Params.SetParam(QString::fromLatin1(param), q->FieldByName(QString::fromLatin1(column))->AsString());
}

// What printSheetReport needs to know about a sheet. Print fills it from the frame and PrintSheet
// from a key, so the report code itself depends on no widget.
struct TSheetPrint
{
    qint32 Journal = 0;
    qint32 Type = 0;
    qint32 Teacher = 0;
    qint32 Checker = 0;
    bool Unplanned = false;
    // Passes the lesson type's name as a parameter of its own, for when the report can't take it
    // from the sheet's header table.
    bool WithEventType = false;
    // The frame's print names people and places in full, the batch shorter.
    bool Stored = false;
};

} // namespace

void SetInstitutionParams(TxpMemParamManager &Params)
{
    TxpApp &app = xpApp();
    // The report engine draws the pictures stored under these option names.
    Params.SetParam(QStringLiteral("GOU_Logo"), QStringLiteral("GOU_Logo"));
    Params.SetParam(QStringLiteral("GOU_Name"), app.GOUName);
    Params.SetParam(QStringLiteral("Dep_Logo"), QStringLiteral("Dep_Logo"));
    Params.SetParam(QStringLiteral("Dep_Name"), app.DepName);
    // Without user information the name is passed as an empty text, so the parameter exists in
    // either case.
    Params.SetParam(QStringLiteral("UserName"), app.GetUserInfo() ? app.GetUserInfo()->FullName : QString());
}

namespace {

// Gathers the parameters and starts the report. The scores are not passed in: fillSheetTables has
// to have built the two session tables for the same sheet before.
void printSheetReport(const TSheetPrint &P, int Mode, bool FirstPage, TxpMemParamManager *CallerParams)
{
    TxpMemParamManager params;
    SetInstitutionParams(params);
    // %0:d takes the checker's id in two places, as the function's argument and in the where
    // clause, so the argument list holds it once and the name format second.
    setParamsFromSQL(
        params,
        xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%0:d, %1:d) AS auditor, concat_ws(', ', pos.name, "
                                  "COALESCE(NULLIF(mr.title, 'без звания'), '')) AS checker_post FROM people p "
                                  "LEFT JOIN xp_personal_file pf ON pf.mid = p.mid LEFT JOIN military_rank mr ON "
                                  "mr.id_mil_rank = pf.\"MilitaryRank\" LEFT JOIN positions pos ON pos.pid = "
                                  "pf.\"Position\" WHERE p.mid = %0:d LIMIT 1"),
                   {P.Checker, P.Stored ? 4 : 0}),
        {{"Checker_Full_Name", "auditor"}, {"Checker_Post", "checker_post"}});
    // The rank "без звания" stands for having none and is turned into null, so that it is not
    // printed. Only the main staff position supplies the department, and the left joins keep the
    // teacher's row when a rank, degree or position is missing.
    setParamsFromSQL(
        params,
        xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(p.mid, %d) AS fio, CONCAT_WS('. ', left(trim(p.firstname), "
                                  "1), trim(p.lastname)) AS fio_short, NULLIF(mr.title, 'без звания') AS checked_post, "
                                  "pos.name AS pos_name, ad.name AS ad_name, ac.name AS at_name, %s AS department "
                                  "FROM people p JOIN xp_personal_file pf ON pf.mid = p.mid LEFT JOIN military_rank "
                                  "mr ON mr.id_mil_rank = pf.\"MilitaryRank\" LEFT JOIN positions pos ON pos.pid = "
                                  "pf.\"Position\" LEFT JOIN academicdegree ad ON ad.agid = pf.\"AcademicDegree\" "
                                  "LEFT JOIN academictitle ac ON ac.atid = pf.\"AcademicTitle\" LEFT JOIN vw_staff "
                                  "st ON st.mid = p.mid AND st.is_main LEFT JOIN vw_divisions d ON d.id = st.depid "
                                  "WHERE p.mid = %d ORDER BY st.id LIMIT 1"),
                   {P.Stored ? 0 : 1,
                    P.Stored ? QStringLiteral("COALESCE(d.shortname, d.name)") : QStringLiteral("d.name"),
                    P.Teacher}),
        {{"Checked_Full_Name", "fio"},
         {"Checked_Short_name", "fio_short"},
         {"Checked_Military_Rank", "checked_post"},
         {"Checked_Position", "pos_name"},
         {"Checked_Academic_Degree", "ad_name"},
         {"Checked_Academic_Title", "at_name"},
         {"Checked_Department", "department"}});
    // Starts from the journal row and finds the lesson through its week and schedule entry. Days
    // count from 1, so day 3 falls two days after the week's start. The topic comes from the
    // week's own entry first and from the course plan next; the topic number falls back on the
    // lesson number as well. The group's name is taken for the school year the date lies in, and
    // from the owning group if there is one. A missing schedule or school year leaves all these
    // parameters unset.
    setParamsFromSQL(
        params,
        xp::format(
            QStringLiteral(
                "SELECT %s AS course_name, COALESCE(sm.tema_num, ctd.tema_num, s.lesson_num::text) AS tema_num, "
                "COALESCE(sm.tema, ctd.tema) AS tema, w.wstart_date + s.day_of_week - 1 AS lesson_date, (SELECT "
                "string_agg(pr.name, ',' ORDER BY pr.starttime) FROM periods pr WHERE pr.lid = ANY(s.period || "
                "s.extra_periods)) AS periods, (SELECT string_agg(r.short_name, ',' ORDER BY r.short_name) FROM rooms "
                "r WHERE r.rid = ANY(s.rid)) AS rooms, %s AS gh_name, o.title AS lecture_title "
                "FROM journal_monitoring jm JOIN qdm_weeks w ON w.week_id = jm.f_week JOIN qdm_schedule s ON s.sheid "
                "= jm.f_sheid AND s.sh_var_id = qdm_week_variant(w.week_id) LEFT JOIN qdm_schedule_modules sm ON sm.week_id = "
                "w.week_id AND sm.sheid = s.sheid LEFT JOIN qdm_homework h ON h.sheid = s.sheid AND h.week_id = "
                "w.week_id LEFT JOIN course_tema_detail ctd ON ctd.id = COALESCE(sm.course_tema_detail, "
                "s.course_tema_detail_id) LEFT JOIN courses crs ON crs.cid = s.cid LEFT JOIN meta_course mc ON mc.id "
                "= crs.meta_course JOIN groupname gn ON gn.gid = s.gid LEFT JOIN groupname gn2 ON gn2.gid = "
                "gn.owner_gid JOIN school_year sy ON w.wstart_date + s.day_of_week - 1 BETWEEN sy.begdate AND "
                "sy.enddate JOIN group_history gh ON gh.gid = COALESCE(gn2.gid, gn.gid) AND gh.school_year = "
                "sy.xp_key LEFT JOIN organizations o ON o.oid = s.f_organizations WHERE jm.jmid = %d LIMIT 1"),
            {P.Stored ? QStringLiteral("COALESCE(NULLIF(trim(mc.reportname), ''), NULLIF(trim(mc.name), ''), crs.title)")
                      : QStringLiteral("COALESCE(mc.name, crs.title)"),
             P.Stored ? QStringLiteral("COALESCE(gh.name, gn.name)") : QStringLiteral("gh.name"), P.Journal}),
        {{"Checked_Discipline", "course_name"},
         {"Checked_Lecture_Theme", "tema"},
         {"Checked_Lecture_Number", "lecture_title"},
         {"Checked_Lecture_Theme_Num", "tema_num"},
         {"Checked_Lecture_Date", "lesson_date"},
         {"Checked_Lecture_Period", "periods"},
         {"Checked_Lecture_Room", "rooms"},
         {"Checked_Lecture_Group", "gh_name"}});
    params.SetParam(QStringLiteral("Unplanned_Control"),
                    ApplyVocabulary(P.Unplanned ? QStringLiteral("Внеплановый") : QStringLiteral("Плановый")));
    if (P.WithEventType)
        params.SetParam(QStringLiteral("EventTypeName"),
                        xp::sqlText(xp::format(QStringLiteral("SELECT typename FROM EventTools \r\n  where typeid = %d"),
                                               {P.Type})));
    params.SetParam(QStringLiteral("ShowFirstPage"), FirstPage ? QStringLiteral("1") : QStringLiteral("0"));
    if (FirstPage) {
        SetInstitutionParams(params);
        params.SetParam(QStringLiteral("City"),
                        xp::sqlText(QStringLiteral("select value from options where name = 'ResidingTown'")));
        // These four describe the whole run and come from the caller, who may leave out any of
        // them or pass no parameters at all. A missing one is set to an empty text, except
        // Management, which falls back on "0".
        for (const char *name : {"managers", "Period", "Scope", "Management"}) {
            const QString key = QString::fromLatin1(name);
            const int at = CallerParams ? CallerParams->IndexOf(key) : -1;
            params.SetParam(key, at >= 0 ? CallerParams->Value(at).toString()
                                         : key == QLatin1String("Management") ? QStringLiteral("0") : QString());
        }
    }
    TxpMemParamManager second;
    xp::ShowReportWithParam(ApplyVocabulary(QStringLiteral("Лист оценки")), params, &second, Mode);
}

} // namespace

void TxpEvaluationSheetFrame::Print(int Mode, bool ShowEventType, bool FirstPage, TxpMemParamManager *CallerParams)
{
    // The report is read from the database, so edits the user declines to save here are missing
    // from the print but stay in the frame.
    if (!Table->ReadOnly && Editing() && Table->Modified()
        && program_messages::ConfirmYesNo(QStringLiteral("Данные изменены. Сохранить?"))) {
        // Posting ends the edit state and a new sheet is now a stored one. Loading it again by its
        // key lets the user go on editing and sets State to 0, which makes deleting possible. If
        // the save did not go through for a new sheet, FindSheet gives 0 and the row is left as it
        // is.
        SaveSheet();
        const qint32 id = FindSheet();
        if (id != 0)
            LoadSheet(id);
    }
    // Taken from the labels, so the print carries the wording on screen. The heading has a label
    // of its own and must be put in its place, because printNames goes by position.
    QStringList captions;
    for (const TEvalCriterion &c : kEvalCriteria)
        captions << (c.Index < 0 ? lblEval20Heading : lblEval[size_t(c.Index)])->text();
    QList<QStringList> entries;
    for (const TcxDBCombobox *box : cbEval) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        entries << items;
    }
    fillSheetTables(JournalId, OccupationType, printNames(captions), entries);
    TSheetPrint p;
    p.Journal = JournalId;
    p.Type = OccupationType;
    p.Teacher = TeacherMid;
    p.Checker = CheckerMid;
    p.Unplanned = Unplanned;
    // A sheet that was never saved, or a closed table, may leave the header table without a row
    // and so without event_name. The type's name is then passed as a parameter even if the caller
    // did not ask for it.
    p.WithEventType = ShowEventType || (Table->Active() && Table->State() == dsInsert) || !Table->Active()
                      || Table->FindField(u"id") == nullptr;
    printSheetReport(p, Mode, FirstPage, CallerParams);
}

// Prints a sheet from its key alone, without loading it into a frame. Captions and entries are
// built from the constants instead of the widgets, and the wording is looked up for the key's
// lesson type. The scores come from the database in fillSheetTables, just as they do for Print.
void TxpEvaluationSheetFrame::PrintSheet(const EvaluationSheetKey &Key, int Mode, bool ShowEventType, bool FirstPage,
                                         TxpMemParamManager *CallerParams)
{
    bool noSystemType = false;
    const TEvalWordingSet set = SelectWordingSet(Key.EventTypeId, noSystemType);
    QStringList captions;
    for (const TEvalCriterion &c : kEvalCriteria)
        captions << evalSheetCaption(c, set);
    QList<QStringList> entries;
    for (const QString &items : EvalItems)
        entries << items.split(QLatin1Char(';'));
    fillSheetTables(Key.JournalId, Key.EventTypeId, printNames(captions), entries);
    TSheetPrint p;
    p.Journal = Key.JournalId;
    p.Type = Key.EventTypeId;
    p.Teacher = Key.TeacherMid;
    p.Checker = Key.CheckerMid;
    p.Unplanned = Key.Unplanned;
    p.WithEventType = ShowEventType;
    p.Stored = true;
    printSheetReport(p, Mode, FirstPage, CallerParams);
}

// --- handlers

void TxpEvaluationSheetFrame::cbEval1cxComboBoxPropertiesEditValueChanged()
{
    Recalc(true);
}

// Clears one score with Backspace, since a drop-down list has no empty entry to choose. The result
// true means that the key is used up.
bool TxpEvaluationSheetFrame::cbEval29KeyPress(TcxDBCombobox *Sender, int Key)
{
    if (Key != 8)
        return false;
    // Outside edit state the key is still taken, so that it has no effect on a sheet that can only
    // be read.
    if (!Editing() || Sender->Field() == nullptr)
        return true;
    {
        const auto loading = LoadingScope();
        // Both the box and its field are emptied: an index of -1 alone changes what is shown,
        // while SaveSheet posts the field. Recalc follows once the scope has ended.
        Sender->setCurrentIndex(-1);
        Sender->Field()->Clear();
    }
    Recalc(true);
    return true;
}

// Copies the shown grade into the row, whether it was picked by hand or set by Recalc. An empty
// choice is not copied, and an equal value is not written again, so the row is not touched without
// need.
void TxpEvaluationSheetFrame::cbCommonEvaluationcxComboBoxPropertiesEditValueChanged()
{
    const int index = cbCommonEvaluation->currentIndex();
    if (index < 0 || !Editing())
        return;
    TField *grade = Table->FieldByName(u"common_eval");
    if (grade->IsNull() || grade->AsInteger() != index)
        grade->SetAsInteger(index);
}

// Entry 0 is the highest of each list. The result is a total of 50 with the key scores 2, 5, 3, 5,
// 3 and 2, all above 1, so the grade becomes 3. The fields are written here directly, and one
// Recalc after the loop replaces 29.
void TxpEvaluationSheetFrame::btnSetMaxEvalClick()
{
    if (!Editing())
        return;
    {
        const auto loading = LoadingScope();
        for (TcxDBCombobox *box : cbEval) {
            box->setCurrentIndex(0);
            box->Field()->SetAsString(box->itemText(0));
        }
    }
    Recalc(true);
}

// The total falls to 0, and the grade that follows is 0, the lowest entry, not an empty choice.
// The comments are left alone.
void TxpEvaluationSheetFrame::btnClearEvalsClick()
{
    if (!Editing())
        return;
    {
        const auto loading = LoadingScope();
        for (TcxDBCombobox *box : cbEval) {
            box->setCurrentIndex(-1);
            box->Field()->Clear();
        }
    }
    Recalc(true);
}

// Gives up a grade picked by hand in favour of the calculated one. The scores stay as they are.
void TxpEvaluationSheetFrame::btnCalcCommonEvalClick()
{
    Recalc(true);
}

// Used with false after a sheet is deleted and with true when a new one is begun. The buttons for
// deleting and continuing are left out because they follow their actions, which depend on State.
void TxpEvaluationSheetFrame::SetEditorsEnabled(bool Enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(btnCalcCommonEval), static_cast<QWidget *>(btnSetMaxEval),
                       static_cast<QWidget *>(btnClearEvals), static_cast<QWidget *>(cbCommonEvaluation)})
        w->setEnabled(Enabled);
    for (TcxDBCombobox *box : cbEval)
        box->setEnabled(Enabled);
}

void TxpEvaluationSheetFrame::acDeleteEvalExecute()
{
    if (!program_messages::ConfirmYesNo(QStringLiteral("Удалить лист оценок для данной записи журнала?")))
        return;
    // The condition names the journal row only, so the sheets of all lesson types stored for it
    // go, not just the one on screen.
    dataModule().ExecuteSQL(xp::format(QStringLiteral("delete from evaluation_sheet es where es.jmid = %d"), {JournalId}));
    {
        const auto loading = LoadingScope();
        // Pending edits are dropped before the table closes, so that nothing of the deleted sheet
        // can be posted afterwards.
        if (Editing())
            Table->Cancel();
        Table->Close();
        // Keeps the sheet from coming back by itself: with this flag NewSheet only closes the
        // table, even if the user picks another lesson type. acAddEvalExecute lifts it again.
        Table->ReadOnly = true;
        SetEditorsEnabled(false);
        State = 2;
        btnDeleteEval->setEnabled(false);
        const QSignalBlocker block(cbCommonEvaluation);
        cbCommonEvaluation->setCurrentIndex(-1);
    }
    // No Recalc runs here, so the total of the deleted sheet has to be taken off the screen by
    // hand.
    lblCommonSum->clear();
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// State 0 stands for a sheet loaded from the database. A new one has no stored row to delete until
// it has been saved and loaded again.
void TxpEvaluationSheetFrame::acDeleteEvalUpdate()
{
    // A sheet only shown offers no delete.
    acDeleteEval->setEnabled(State == 0 && !Table->ReadOnly);
}

// The flag is lifted first, because NewSheet neither opens nor appends while the table is
// read-only. NewSheet then sets State to 1, and the update calls come last so that the buttons
// reflect it.
void TxpEvaluationSheetFrame::acAddEvalExecute()
{
    Table->ReadOnly = false;
    NewSheet();
    SetEditorsEnabled(true);
    acDeleteEvalUpdate();
    acAddEvalUpdate();
}

// Continuing is offered only after a deletion, the one case in which the frame is left without an
// open sheet on purpose.
void TxpEvaluationSheetFrame::acAddEvalUpdate()
{
    acAddEval->setEnabled(State == 2);
}
