/*
 * Edits an educational kit, which ties one curriculum to one discipline, and serves as the title
 * page from which the kit's materials are opened. The options page holds the database-bound
 * fields; the main page shows labels and clickable cards. Loading a kit first refreshes its shared
 * resources, then works out the curricula that share its work programme and keeps them in PlanIds
 * and PlanCount, which the discipline labels and several cards read afterwards. A card finds the
 * matching record, asks the user when there are several, and opens that record's form with the
 * kit's own description attached. Resource cards open a viewer of the kit's links instead.
 */
#include "UMKEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "Format.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "PoTranslator.h"
#include "TextUtils.h"
#include "ProgramMessages.h"
#include "UMKLinksViewerUnit.h"
#include "UMKLookFormUnit.h"
#include "UmkDescriptionCard.h"
#include "Variants.h"
#include "curricula/CurriculumKitView.h"
#include "curricula/MetaCourseResources.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxRxDateEdit.h"
#include "messagesGUIunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMemParamManagerUnit.h"
#include "xpRecordFormControls.h"
#include "xpRoleAccessUnit.h"
#include "xpUtilUnit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString umkEditGroup = QStringLiteral("Режимы");

// Indexed by section number less one, in the same order as umkCardTexts below. These texts title
// the links viewer, while the others are written on the cards, so a section that moves in one
// array has to move in the other.
const char *const umkSectionCaptions[] = {"Основные образовательные ресурсы",         "Дополнительные образовательные ресурсы",
                                          "Методические указания для преподавателей", "Методические указания для курсантов",
                                          "Учебно-методическая документация",         "Фонд контрольных заданий"};
const char *const umkCardTexts[] = {"основные образовательные ресурсы",           "дополнительные образовательные ресурсы",
                                    "методические рекомендации для преподавателей", "методические указания для обучающихся",
                                    "Учебно-методическая документация",             "фонд контрольных заданий"};

// The detail rows a work programme lists: its own, or those of its array.
const char *const umkProgrammeRows = "(d.id_curr_detail = cc.id_curr_detail OR d.id_curr_detail = ANY (cc.id_curr_details))";

// Full access means exactly the level "Полный", compared without regard to case; any other answer
// counts as not full.
bool umkIsFull(const QString &Section)
{
    return GetAccess(umkEditGroup, Section).compare(QStringLiteral("Полный"), Qt::CaseInsensitive) == 0;
}

} // namespace

// --- the value label ---------------------------------------------------------------

TUMKValueLabel::TUMKValueLabel(const QString &Caption, QWidget *Parent) : QLabel(Parent), m_caption(Caption)
{
    setWordWrap(true);
    // Room for one line of text with 4 pixels to spare. Labels that need two lines raise this
    // after construction.
    setMinimumHeight(fontMetrics().height() + 4);
}

// The value is kept apart from the caption because paintEvent draws the two in different fonts.
// The joined text still goes to QLabel, which uses it for its size hint and for drawing when
// AutoSize is on.
void TUMKValueLabel::SetValueText(const QString &Text)
{
    m_value = Text;
    setText(m_caption + QLatin1Char(' ') + Text);
    update();
}

// Returns the value with enough leading blanks in the regular font to clear the bold caption, so
// that the first line starts after the caption and wrapped lines start at the left edge. With a
// caption 85 pixels wide, its trailing blank included, and a blank of 4 pixels, 85 / 4 = 21.25 is
// rounded up to 22 blanks.
QString TUMKValueLabel::paddedText() const
{
    if (m_caption.isEmpty())
        return m_value;
    QFont bold = font();
    bold.setBold(true);
    // The lower bound of 1 keeps the division below defined for a font that reports no width for a
    // blank.
    const int blank = qMax(1, fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    const int width = QFontMetrics(bold).horizontalAdvance(m_caption + QLatin1Char(' '));
    const int blanks = int(std::ceil(double(width) / double(blank)));
    return QString(blanks, QLatin1Char(' ')) + m_value;
}

// Gives the longest beginning of the padded value that fits the area when wrapped, with dots
// appended if something had to go. Cut tells the caller which of the two happened. An empty value
// gives an empty string and leaves Cut false.
QString TUMKValueLabel::FittedText(const QSize &Area, bool &Cut) const
{
    Cut = false;
    const QString padded = paddedText();
    if (m_value.isEmpty())
        return QString();
    const QFontMetrics fm = fontMetrics();
    const auto fits = [&](const QString &Text) {
        // The text is wrapped to the real width inside a practically endless height, so the
        // measured height shows how many lines it needs; only that height is then held against the
        // area.
        return fm.boundingRect(QRect(0, 0, Area.width(), 100000), Qt::TextWordWrap, Text).height() <= Area.height();
    };
    if (fits(padded))
        return padded;
    Cut = true;
    const QString ellipsis = QStringLiteral("...");
    // Binary search for the number of characters to keep; low is the best count known so far. The
    // midpoint is rounded up so that the loop ends: with low = 3 and high = 4 it tries 4, and
    // either low or high moves. Rounded down it would try 3 again and again. If nothing fits, low
    // stays 0 and the dots alone remain.
    int low = 0, high = int(padded.size());
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(padded.left(mid) + ellipsis))
            low = mid;
        else
            high = mid - 1;
    }
    QString text = padded.left(low);
    // Blanks before the cut are dropped so that the dots follow the last word directly.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text + ellipsis;
}

void TUMKValueLabel::paintEvent(QPaintEvent *Event)
{
    // With AutoSize on, QLabel draws the joined text itself, in one font and without shortening.
    if (AutoSize) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setFont(font());
    bool cut = false;
    const QString text = FittedText(contentsRect().size(), cut);
    if (!m_value.isEmpty()) {
        // The full value goes into the tooltip only while the label shows it shortened. As this is
        // decided on each repaint, the tooltip follows both a new text and a new size.
        setToolTip(cut ? m_value : QString());
        painter.drawText(contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        setToolTip(QString());
    }
    // The caption is drawn from the same top left corner as the value and falls on the blanks that
    // paddedText reserved for it, which is why it needs no layout of its own.
    if (!m_caption.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignTop, m_caption);
    }
}

// How much of the value fits depends on the size, so the whole label is repainted and not just the
// newly exposed strip.
void TUMKValueLabel::resizeEvent(QResizeEvent *Event)
{
    QLabel::resizeEvent(Event);
    update();
}

// --- the card ------------------------------------------------------------------------

TUMKCard::TUMKCard(const QString &Text, int ATag, QWidget *Parent) : QLabel(Text, Parent), Tag(ATag)
{
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMargin(8);
    setMinimumHeight(48);
    setCursor(Qt::PointingHandCursor);
    // Without this the label would not paint its own background, and the Window colour set below
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE8, 0xF0, 0xFA));
    setPalette(p);
}

void TUMKCard::mouseReleaseEvent(QMouseEvent *Event)
{
    QLabel::mouseReleaseEvent(Event);
    // The release counts as a click only inside the card, so a user who pressed by mistake can
    // drag off the card and let go. Other mouse buttons do nothing here.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
}

// --- the kit form ------------------------------------------------------------------

TUMKEditForm::TUMKEditForm(QObject *Owner) : TxpEditForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("UMKEditForm"));
    UnitName = QStringLiteral("UMKEditFormUnit");
    setWindowTitle(QStringLiteral("ЭУМК"));
    // The table name and key are set before buildUi, and the controls are built before
    // FinishCreate ends the deferred creation, so that step finds the form complete.
    Table->SetTableName(QStringLiteral("umk"));
    Table->KeyField = QStringLiteral("id");
    buildUi();
    FinishCreate();
}

TUMKEditForm::~TUMKEditForm() = default;

// Sections are numbered from 1, the array from 0: section 3 reads element 2. Numbers outside 1 to
// 6, such as the tag 0 of the cards that are no resource sections, give an empty string.
QString TUMKEditForm::SectionCaption(int Section)
{
    return Section >= 1 && Section <= 6 ? QString::fromUtf8(umkSectionCaptions[Section - 1]) : QString();
}

void TUMKEditForm::buildUi()
{
    using namespace xp::record_form;
    resize(1000, 680);
    // Makes a read-only lookup query in the given member and a data source over it. The member
    // owns the query and the form owns the source. Lookups are bound to the source, so a query can
    // later be closed, given other SQL and reopened without touching the control.
    auto query = [this](std::unique_ptr<TqdmQuery> &Q) {
        Q = std::make_unique<TqdmQuery>();
        Q->ReadOnly = true;
        auto *source = new TDataSource(this);
        source->SetDataSet(Q.get());
        return source;
    };
    TDataSource *faculties = query(qryFaculty), *cathedras = query(qryCathedra), *courses = query(qryCourse);

    auto *root = new QVBoxLayout(ClientPanel);
    root->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(ClientPanel);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(PageControl1);
    OptionsPage = AddPage(PageControl1, "OptionsPage", QStringLiteral("Данные"));
    MainPage = AddPage(PageControl1, "MainPage", QStringLiteral("Главная"));

    // "Данные"
    auto *options = new QGridLayout(OptionsPage);
    options->setColumnStretch(1, 1);
    int row = 0;
    eCurriculum = ReadOnlyText(OptionsPage, "eCurriculum");
    sbCurriculum = new TAdvGlowButton(OptionsPage);
    sbCurriculum->setObjectName(QStringLiteral("sbCurriculum"));
    sbCurriculum->setText(QStringLiteral("..."));
    sbCurriculum->setAutoDefault(false);
    auto *curriculum = new QHBoxLayout;
    curriculum->addWidget(eCurriculum, 1);
    curriculum->addWidget(sbCurriculum);
    auto *curriculumLabel = Label(OptionsPage, "lCurriculum", QStringLiteral("Учебный план"));
    curriculumLabel->setBuddy(eCurriculum);
    options->addWidget(curriculumLabel, row, 0);
    options->addLayout(curriculum, row, 1);
    // The first row is laid by hand because it pairs the text with a button, so it moves the
    // counter on itself before AddRow takes over.
    ++row;
    edtPredmet = DBLookup(OptionsPage, DataSource, "edtPredmet", "cid", courses, QStringLiteral("cid"), QStringLiteral("predmet"));
    AddRow(options, row, OptionsPage, QStringLiteral("Дисциплина"), edtPredmet);
    edtFaculty = DBLookup(OptionsPage, DataSource, "edtFaculty", "idfaculty", faculties, QStringLiteral("idfaculty"), QStringLiteral("faculty"));
    AddRow(options, row, OptionsPage, QStringLiteral("Факультет"), edtFaculty);
    edtCathedra = DBLookup(OptionsPage, DataSource, "edtCathedra", "idcathedra", cathedras, QStringLiteral("idcathedra"), QStringLiteral("cathedra"));
    AddRow(options, row, OptionsPage, QStringLiteral("Кафедра"), edtCathedra);
    edtProtocol = DBText(OptionsPage, DataSource, "edtProtocol", "protocol", 15);
    edtProtocol->setMaximumWidth(160);
    AddRow(options, row, OptionsPage, QStringLiteral("Номер протокола"), edtProtocol);
    edtApproved = DBDate(OptionsPage, DataSource, "edtApproved", "approved");
    // The approval date is displayed but cannot be entered here. SetReadOnly later switches just
    // its read-only flag and leaves the control disabled.
    edtApproved->setEnabled(false);
    edtApproved->setMaximumWidth(160);
    AddRow(options, row, OptionsPage, QStringLiteral("Дата утверждения"), edtApproved);
    roFGOS = ReadOnlyText(OptionsPage, "roFGOS");
    AddRow(options, row, OptionsPage, QStringLiteral("ФГОС"), roFGOS);
    roKT = ReadOnlyText(OptionsPage, "roKT");
    AddRow(options, row, OptionsPage, QStringLiteral("Квалификационные требования"), roKT);
    roMilProf = ReadOnlyText(OptionsPage, "roMilProf");
    AddRow(options, row, OptionsPage, QStringLiteral("Специальность"), roMilProf);
    roSpecialization = ReadOnlyText(OptionsPage, "roSpecialization");
    AddRow(options, row, OptionsPage, QStringLiteral("Специализация"), roSpecialization);
    YearsList = new QListWidget(OptionsPage);
    YearsList->setObjectName(QStringLiteral("YearsList"));
    YearsList->setMaximumHeight(90);
    AddRow(options, row, OptionsPage, QStringLiteral("Годы набора"), YearsList);
    // After the last AddRow the counter stands on the first free row. Giving that row the stretch
    // collects the spare height at the bottom and keeps the fields together at the top.
    options->setRowStretch(row, 1);

    // "Главная"
    auto *main = new QVBoxLayout(MainPage);
    auto *heading = new QLabel(QStringLiteral("УЧЕБНО-МЕТОДИЧЕСКИЙ КОМПЛЕКС"), MainPage);
    heading->setObjectName(QStringLiteral("lHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    heading->setFont(big);
    main->addWidget(heading);
    auto *titles = new QGridLayout;
    titles->setColumnStretch(1, 1);
    main->addLayout(titles);
    // Adds a caption with its bold value beside it to the title grid and returns the value label,
    // which is filled later from the curriculum and the faculty. The object name goes to the
    // value, not to the caption.
    const auto titleRow = [this, titles](int Row, const char *Name, const QString &Caption) {
        auto *caption = new QLabel(Caption, MainPage);
        auto *value = new QLabel(MainPage);
        value->setObjectName(QString::fromLatin1(Name));
        value->setWordWrap(true);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        caption->setBuddy(value);
        titles->addWidget(caption, Row, 0, Qt::AlignTop);
        titles->addWidget(value, Row, 1);
        return value;
    };
    lFaculty = titleRow(0, "lFaculty", QStringLiteral("для курсантов факультета:"));
    lMilProf = titleRow(1, "lMilProf", QStringLiteral("по специальности:"));
    lSpecialization = titleRow(2, "lSpecialization", QStringLiteral("специализации:"));

    // The discipline and its groups beside the standard and the demands.
    Panel2 = new QWidget(MainPage);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *panel2 = new QHBoxLayout(Panel2);
    panel2->setContentsMargins(0, 0, 0, 0);
    pCourse = new QWidget(Panel2);
    pCourse->setObjectName(QStringLiteral("pCourse"));
    auto *course = new QVBoxLayout(pCourse);
    course->setContentsMargins(0, 0, 0, 0);
    lCourse = new TUMKValueLabel(QStringLiteral("Дисциплина:"), pCourse);
    lCourse->setObjectName(QStringLiteral("lCourse"));
    lStudyyears = new TUMKValueLabel(QStringLiteral("Утвержден и реализуется для годов набора:"), pCourse);
    lStudyyears->setObjectName(QStringLiteral("lStudyyears"));
    // Two lines instead of the one the constructor allows: with a font height of 16 pixels this is
    // 2 * 16 + 4 = 36 rather than 20. Lists of years and of groups tend to wrap.
    lStudyyears->setMinimumHeight(2 * lStudyyears->fontMetrics().height() + 4);
    lblGroups = new TUMKValueLabel(QStringLiteral("Группы:"), pCourse);
    lblGroups->setObjectName(QStringLiteral("lblGroups"));
    lblGroups->setMinimumHeight(2 * lblGroups->fontMetrics().height() + 4);
    lKurses = new TUMKValueLabel(QStringLiteral("Курсы"), pCourse);
    lKurses->setObjectName(QStringLiteral("lKurses"));
    for (QWidget *w : {static_cast<QWidget *>(lCourse), static_cast<QWidget *>(lStudyyears), static_cast<QWidget *>(lblGroups),
                       static_cast<QWidget *>(lKurses)})
        course->addWidget(w);
    course->addStretch(1);
    panel2->addWidget(pCourse);
    // The cards outside the six resource sections carry tag 0, which CardEdResourceClick ignores;
    // they have click handlers of their own.
    CardFGOS = new TUMKCard(QStringLiteral("Выписка \r\nиз ФГОС ВПО"), 0, Panel2);
    CardFGOS->setObjectName(QStringLiteral("CardFGOS"));
    CardQualif = new TUMKCard(QStringLiteral("Выписка из квалификационных требований"), 0, Panel2);
    CardQualif->setObjectName(QStringLiteral("CardQualif"));
    panel2->addWidget(CardFGOS);
    panel2->addWidget(CardQualif, 1);
    main->addWidget(Panel2);

    Panel7 = new QWidget(MainPage);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    auto *panel7 = new QHBoxLayout(Panel7);
    panel7->setContentsMargins(0, 0, 0, 0);
    auto *plan = new QWidget(Panel7);
    plan->setObjectName(QStringLiteral("pPlan"));
    auto *planBox = new QVBoxLayout(plan);
    planBox->setContentsMargins(0, 0, 0, 0);
    CardPlan = new TUMKCard(QStringLiteral("Учебный план"), 0, plan);
    CardPlan->setObjectName(QStringLiteral("CardPlan"));
    lPlans = new QLabel(plan);
    lPlans->setObjectName(QStringLiteral("lPlans"));
    lPlans->setWordWrap(true);
    lPlans->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    planBox->addWidget(CardPlan);
    planBox->addWidget(lPlans);
    CardTema = new TUMKCard(QStringLiteral("Тематический план"), 0, Panel7);
    CardTema->setObjectName(QStringLiteral("CardTema"));
    pProgram = new TUMKCard(QStringLiteral("Рабочая (учебная) программа"), 0, Panel7);
    pProgram->setObjectName(QStringLiteral("pProgram"));
    panel7->addWidget(plan);
    panel7->addWidget(CardTema);
    panel7->addWidget(pProgram, 1);
    main->addWidget(Panel7);

    // The six resource sections in two rows of three.
    for (int r = 0; r < 2; ++r) {
        QWidget *panel = new QWidget(MainPage);
        panel->setObjectName(r == 0 ? QStringLiteral("Panel11") : QStringLiteral("Panel12"));
        auto *box = new QHBoxLayout(panel);
        box->setContentsMargins(0, 0, 0, 0);
        for (int c = 0; c < 3; ++c) {
            // Turns the place in the two rows into a section number from 1 to 6. The last card of
            // the second row has r = 1 and c = 2, which gives 1 * 3 + 2 + 1 = 6 and array index 5.
            // The number is also the card's tag and the end of its object name.
            const int section = r * 3 + c + 1;
            auto *card = new TUMKCard(QString::fromUtf8(umkCardTexts[section - 1]), section, panel);
            card->setObjectName(QStringLiteral("CardEdResource%1").arg(section));
            CardResources[section - 1] = card;
            // Only the middle card takes stretch; the outer two get fixed widths from
            // ResizeSideCards, which relies on this split.
            box->addWidget(card, c == 1 ? 1 : 0);
            // The card itself is captured and handed over as the sender, so one handler serves all
            // six sections and tells them apart by tag.
            connect(card, &TUMKCard::clicked, this,
                    [this, card] { Guard(QStringLiteral("CardEdResourceClick"), [this, card] { CardEdResourceClick(card); }); });
        }
        main->addWidget(panel);
        (r == 0 ? Panel11 : Panel12) = panel;
    }
    main->addStretch(1);
    PageControl1->setCurrentWidget(OptionsPage);

    PrintButton = new TAdvGlowButton(BottomPanel);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать Титул"));
    PrintButton->setAutoDefault(false);
    // The button goes before the controls already in the bottom panel. If that panel has no box
    // layout, the button stays its child without being placed by one.
    if (auto *bottom = qobject_cast<QBoxLayout *>(BottomPanel->layout()))
        bottom->insertWidget(0, PrintButton);

    // These widgets get their resize handling through eventFilter, which compares the watched
    // pointer with each of them. A further widget needs an entry both here and there.
    for (QWidget *w : {Panel2, Panel7, Panel11, Panel12, static_cast<QWidget *>(lStudyyears)})
        w->installEventFilter(this);
    // Connects a card to a parameterless method of the form. The name is given separately because
    // Guard takes it as text and a member pointer does not carry one.
    const auto card = [this](TUMKCard *Card, const char *Name, void (TUMKEditForm::*Handler)()) {
        connect(Card, &TUMKCard::clicked, this, [this, Name, Handler] { Guard(QString::fromLatin1(Name), [this, Handler] { (this->*Handler)(); }); });
    };
    card(CardFGOS, "CardFGOSClick", &TUMKEditForm::CardFGOSClick);
    card(CardQualif, "CardQualifClick", &TUMKEditForm::CardQualifClick);
    card(CardPlan, "CardPlanClick", &TUMKEditForm::CardPlanClick);
    card(CardTema, "CardTemaClick", &TUMKEditForm::CardTemaClick);
    card(pProgram, "pProgramClick", &TUMKEditForm::pProgramClick);
    connect(sbCurriculum, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("sbCurriculumClick"), [this] { sbCurriculumClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    // The same handler is also called directly by NewData and LoadData, so it has to work both for
    // a choice by the user and for a record that has just been loaded.
    edtPredmet->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("edtPredmetPropertiesChange"), [this] { edtPredmetPropertiesChange(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });
}

// Resize events are observed, not consumed: after the matching handler has run, the event still
// goes to the base form, and so on to the widget's own handling.
bool TUMKEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize) {
        if (Watched == Panel2)
            Panel2Resize();
        else if (Watched == Panel7)
            Panel7Resize();
        else if (Watched == Panel11)
            Panel11Resize();
        else if (Watched == Panel12)
            Panel12Resize();
        else if (Watched == lStudyyears)
            lStudyyearsResize();
    }
    return TxpEditForm::eventFilter(Watched, Event);
}

// Fixes two of the three columns and leaves the rest to the stretching CardQualif. At a panel
// width of 1000 pixels the discipline column gets 400 and the standard's card 250, so about 350
// remain, less the layout's spacing.
void TUMKEditForm::Panel2Resize()
{
    pCourse->setFixedWidth(int(Panel2->width() * 0.4));
    CardFGOS->setFixedWidth(Panel2->width() / 4);
}

void TUMKEditForm::Panel7Resize()
{
    // The width is set on the container around CardPlan and not on the card, because the list of
    // plan names stands under the card and has to keep the same width.
    if (QWidget *plan = CardPlan->parentWidget())
        plan->setFixedWidth(Panel7->width() / 4);
    CardTema->setFixedWidth(Panel7->width() / 4);
}

void TUMKEditForm::Panel11Resize()
{
    ResizeSideCards(Panel11);
}

void TUMKEditForm::Panel12Resize()
{
    ResizeSideCards(Panel12);
}

// Direct children alone are searched, and they come in the order in which buildUi created them,
// which is left to right. For a row of 800 pixels the outer cards get 200 each and the middle one
// the remaining 400, less spacing.
void TUMKEditForm::ResizeSideCards(QWidget *Row)
{
    // The first and last card a quarter each; the middle one fills the rest.
    const QList<TUMKCard *> cards = Row->findChildren<TUMKCard *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < cards.size(); ++i)
        if (i == 0 || i == cards.size() - 1)
            cards[i]->setFixedWidth(Row->width() / 4);
}

void TUMKEditForm::lStudyyearsResize()
{
    // The number of lines that fit has changed, so the shortened text must be worked out again.
    lStudyyears->update();
}

// --- rights and state ------------------------------------------------------------------

QString TUMKEditForm::GetAccessGroup() const
{
    return umkEditGroup;
}

QString TUMKEditForm::GetAccessSection() const
{
    // The section whose level governs the form depends on the user: with the full administrator
    // right it is the administrator's section, otherwise the ordinary one.
    return isAdministrator() ? QStringLiteral("ЭУМК. Администратор") : QStringLiteral("ЭУМК");
}

bool TUMKEditForm::isAdministrator() const
{
    return umkIsFull(QStringLiteral("ЭУМК. Администратор"));
}

// For a new record the base check is skipped altogether, and both read-only flags, the form's and
// the table's, are cleared together: the form decides what the controls allow, the table whether
// its record can be changed.
void TUMKEditForm::SetAccess()
{
    // A new kit is never read-only.
    if (IsNewRecord()) {
        ReadOnly = false;
        Table->ReadOnly = false;
        return;
    }
    TxpEditForm::SetAccess();
}

void TUMKEditForm::SetReadOnly()
{
    TxpEditForm::SetReadOnly();
    setWindowTitle(ApplyVocabulary(ReadOnly ? QStringLiteral("Просмотр")
                                            : (IsNewRecord() ? QStringLiteral("Новая запись") : QStringLiteral("Изменение"))));
    const bool existing = !IsNewRecord();
    // The curriculum can be picked only while the kit is new. A stored kit keeps its curriculum
    // and its discipline, the pair that ValidateData requires to be unique.
    sbCurriculum->setVisible(!ReadOnly && !existing);
    edtFaculty->SetReadOnly(ReadOnly);
    // Unlike the faculty and the cathedra, the discipline is locked for a stored kit even when the
    // user may edit it.
    edtPredmet->SetReadOnly(ReadOnly || existing);
    edtCathedra->SetReadOnly(ReadOnly);
    edtApproved->setReadOnly(ReadOnly);
    edtProtocol->setReadOnly(ReadOnly);
    // The cards open their forms whatever the kit's state.
    for (QWidget *w : MainPage->findChildren<TUMKCard *>())
        w->setEnabled(true);
}

// Null when the form was opened by something other than the kit list; NewData then has no filters
// to take its starting values from.
TUMKLookForm *TUMKEditForm::ownerList() const
{
    return qobject_cast<TUMKLookForm *>(Owner());
}

qint32 TUMKEditForm::KitId() const
{
    return qint32(xp::varToInt64(ID));
}

// Reads the field of the open record and not the stored row, so a curriculum picked but not saved
// yet already counts. A closed table and a null field both give 0, which callers treat as "not
// chosen".
qint32 TUMKEditForm::CurriculumId() const
{
    TField *f = Table->Active() ? Table->FieldByName(QStringLiteral("idcurriculum")) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

qint32 TUMKEditForm::CourseId() const
{
    TField *f = Table->Active() ? Table->FieldByName(QStringLiteral("cid")) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The one way the form's code writes a field. A record that is merely browsed is put into edit
// mode first; one being inserted or edited stays in its state. An empty or null value clears the
// field, so the database receives NULL and not 0 or an empty text.
void TUMKEditForm::setField(const char *Field, const QVariant &Value)
{
    if (Table->State() == dsBrowse)
        Table->Edit();
    TField *f = Table->FieldByName(QString::fromLatin1(Field));
    if (xp::varIsEmptyOrNull(Value))
        f->Clear();
    else
        f->SetAsVariant(Value);
}

void TUMKEditForm::FormCreate()
{
    TxpEditForm::FormCreate();
    SaveButton->hide();
    // The connection is needed before a query can be opened. The discipline query gets only its
    // connection here, since its SQL depends on the kit and is set by LoadDisciplines.
    for (TqdmQuery *q : {qryFaculty.get(), qryCathedra.get(), qryCourse.get()})
        q->SetConnection(dataModule().qdmConnection());
    // A first, unfiltered list of cathedras. edtPredmetPropertiesChange replaces it with the
    // cathedras of the chosen discipline.
    qryCathedra->SetSQL(QStringLiteral("SELECT idCathedra, cathedra::varchar(254) FROM cathedras ORDER BY cathedra"));
    qryCathedra->Open();
    qryFaculty->SetSQL(QStringLiteral("SELECT idFaculty, faculty::varchar(254) FROM faculty ORDER BY faculty"));
    qryFaculty->Open();
}

void TUMKEditForm::FormShow()
{
    TxpEditForm::FormShow();
}

// --- new and existing kits ----------------------------------------------------------

void TUMKEditForm::NewData()
{
    TxpEditForm::NewData();
    PageControl1->setTabVisible(PageControl1->indexOf(OptionsPage), true);
    // The cards work with the key of a stored kit, so their page stays hidden until there is one;
    // LoadData shows it.
    PageControl1->setTabVisible(PageControl1->indexOf(MainPage), false);
    PageControl1->setCurrentWidget(OptionsPage);
    qint64 curriculum = 0, course = 0;
    // A new kit starts with the curriculum and the discipline selected in the filters of the list
    // it was opened from. Where nothing is selected, the default 0 leads to a null field.
    if (TUMKLookForm *list = ownerList()) {
        curriculum = GetSelectedKey(list->cbPlan, 0);
        course = GetSelectedKey(list->cbPredmet, 0);
    }
    setField("idcurriculum", curriculum > 0 ? QVariant(qint32(curriculum)) : QVariant());
    setField("cid", course > 0 ? QVariant(qint32(course)) : QVariant());
    // These follow the two fields because they read them back: the plan details and the choice of
    // disciplines depend on idcurriculum, the cathedras on cid.
    LoadCurriculumInfo();
    LoadDisciplines();
    edtPredmetPropertiesChange();
}

void TUMKEditForm::LoadData()
{
    // Rights are settled before the base form loads the record, so the loading already runs with
    // the final read-only state.
    SetAccess();
    TxpEditForm::LoadData();
    // The order from here on matters. The discipline is known only after the base has loaded the
    // record, and LoadDisciplineInfo uses the PlanIds that LoadCurriculumInfo fills.
    RefreshSharedResources();
    LoadDisciplines();
    LoadCurriculumInfo();
    LoadDisciplineInfo();
    PageControl1->setTabVisible(PageControl1->indexOf(OptionsPage), true);
    PageControl1->setTabVisible(PageControl1->indexOf(MainPage), true);
    PageControl1->setCurrentWidget(MainPage);
    sbCurriculum->hide();
    // Repeats what SetReadOnly does for a stored kit, so the discipline is locked once the record
    // has been loaded.
    edtPredmet->SetReadOnly(true);
    edtPredmetPropertiesChange();
}

// Runs the statements for resources shared through the meta course to which the kit's discipline
// belongs. A discipline without a meta course passes 0. This happens during loading, before the
// user can open a resource section.
void TUMKEditForm::RefreshSharedResources()
{
    QVariant meta;
    dataModule().GetValueFromSQLDef(meta, xp::format(QStringLiteral("SELECT meta_course FROM courses WHERE cid = %0:d"), {CourseId()}),
                                    QVariant());
    const qint32 metaCourse = xp::varIsEmptyOrNull(meta) ? 0 : qint32(xp::varToInt64(meta));
    TxpTransaction::RunBatch(dataModule(), xp::kitSharedResourceStatements(metaCourse));
}

// Collects the curricula the kit applies to and shows their standards, demands, professions,
// specializations and names, each joined into one text without repeats. It also sets PlanIds and
// PlanCount for the methods that run later, so it has to be repeated whenever the curriculum
// changes.
void TUMKEditForm::LoadCurriculumInfo()
{
    const qint32 curriculum = CurriculumId();
    QString plans;
    if (IsNewRecord()) {
        // A new kit has no row in umk to join from, so the set is just the chosen curriculum. With
        // none chosen this is 0; no plan is expected to match, the texts stay empty and the count
        // is 0.
        plans = QString::number(curriculum);
    } else {
        // The kit's own curriculum together with those whose rows for the same discipline fall
        // under the same work programme. If the kit belongs to curriculum 12 and its programme
        // also lists a row of curriculum 15, the result is 12 and 15, so PlanIds names both and
        // PlanCount is 2. The first SELECT keeps the own curriculum in the set even without a
        // programme, and UNION drops it when it comes twice.
        plans = xp::format(QStringLiteral("SELECT %0:d UNION \r\n"
                                          "SELECT d.idcurriculum FROM umk k \r\n"
                                          "JOIN curriculum_detail d1 ON d1.idcurriculum = k.idcurriculum AND d1.cid = k.cid \r\n"
                                          "JOIN curriculum_course cc ON cc.id_curr_detail = d1.id_curr_detail \r\n"
                                          "JOIN curriculum_detail d ON %2:s AND d.cid = k.cid \r\n"
                                          "WHERE k.id = %1:d"),
                           {curriculum, KitId(), QString::fromLatin1(umkProgrammeRows)});
    }
    // The plans text is put into IN (...) as it stands, which works for a single number and for a
    // subquery alike. The joins to demands, professions and standards are left joins, so a
    // curriculum lacking them still counts and still gives its name.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT mp.name, ', ') AS milprof, string_agg(DISTINCT ed.specialization, ', ') AS specialization, \r\n"
                       "  string_agg(DISTINCT cur.cname, ', ') AS cname, \r\n"
                       "  string_agg(DISTINCT concat(qd.d_num, ' от ', to_char(qd.d_date, 'DD.MM.YYYY')), ', ') AS \"KT\", \r\n"
                       "  string_agg(DISTINCT concat(ed.dir_reg_num, ' от ', to_char(ed.dir_reg_date, 'DD.MM.YYYY')), ', ') AS \"FGOS\", \r\n"
                       "  string_agg(DISTINCT cur.idcurriculum::text, ',') AS ids, count(DISTINCT cur.idcurriculum) AS plancount \r\n"
                       "FROM curriculum cur \r\n"
                       "LEFT JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                       "WHERE cur.idcurriculum IN (%0:s)"),
        {plans}));
    const auto text = [&q](const char16_t *Field) { return q->Eof() ? QString() : q->FieldByName(Field)->AsString(); };
    roFGOS->setText(text(u"FGOS"));
    roKT->setText(text(u"KT"));
    roMilProf->setText(text(u"milprof"));
    roSpecialization->setText(text(u"specialization"));
    lPlans->setText(text(u"cname"));
    eCurriculum->setText(text(u"cname"));
    lMilProf->setText(roMilProf->text());
    lSpecialization->setText(roSpecialization->text());
    // Kept as comma-separated text because it goes straight into the IN lists of later queries.
    PlanIds = text(u"ids");
    PlanCount = q->Eof() ? 0 : q->FieldByName(u"plancount")->AsInteger();
    LoadStudyYears();
}

// Shows the admission years of the kit's own curriculum, not of the whole PlanIds set, newest
// first. The same names fill the list on the options page, where each item also keeps its year
// key, and the label on the main page.
void TUMKEditForm::LoadStudyYears()
{
    YearsList->clear();
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT sty.syid, sty.name FROM studyyears2curriculum s2c \r\n"
                                  "JOIN studyyears sty ON sty.syid = s2c.syid \r\n"
                                  "JOIN school_year sy ON sy.xp_key = sty.school_year \r\n"
                                  "WHERE s2c.idcurriculum = %0:d \r\n"
                                  "ORDER BY sy.begdate DESC"),
                   {CurriculumId()}));
    QStringList names;
    for (q->First(); !q->Eof(); q->Next()) {
        auto *item = new QListWidgetItem(q->FieldByName(u"name")->AsString(), YearsList);
        item->setData(Qt::UserRole, q->FieldByName(u"syid")->AsInteger());
        names << item->text();
    }
    lStudyyears->SetValueText(names.join(QStringLiteral(", ")));
}

void TUMKEditForm::LoadDisciplineInfo()
{
    const qint32 course = CourseId();
    lCourse->SetValueText(xp::sqlText(xp::format(QStringLiteral("SELECT title FROM courses WHERE cid=%d"), {course})));
    TField *faculty = Table->FieldByName(QStringLiteral("idfaculty"));
    // A kit without a faculty shows an empty title line, and no query is made for it.
    lFaculty->setText(faculty->IsNull() ? QString()
                                        : xp::sqlText(xp::format(QStringLiteral("SELECT faculty FROM faculty WHERE idfaculty=%d"),
                                                                 {faculty->AsInteger()})));
    // An empty list would make IN () and break the statement, so 0 stands in for it.
    const QString plans = PlanIds.isEmpty() ? QStringLiteral("0") : PlanIds;
    // Finds the groups that study this discipline under one of the plans, belong to the profession
    // the plan's demands are for, and have no graduation year. DISTINCT ON with the descending
    // order keeps one history row per group, the latest: a group in course 1 last year and course
    // 2 this year counts with course 2. The group's own name is preferred, and the one from
    // history fills in when it is empty. The outer query joins the names and the distinct courses.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("WITH g AS ( \r\n"
                       "  SELECT DISTINCT ON (gn.gid) gn.gid, coalesce(nullif(gn.name, ''), gh.name) AS title, gh.year AS kurs \r\n"
                       "  FROM groupname gn \r\n"
                       "  JOIN studyyears2curriculum s2c ON s2c.syid = gn.syid AND s2c.idcurriculum IN (%0:s) \r\n"
                       "  JOIN curriculum cur ON cur.idcurriculum = s2c.idcurriculum \r\n"
                       "  JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id AND qd.mpid = gn.f_militaryprofession \r\n"
                       "  JOIN curriculum_detail cd ON cd.idcurriculum = cur.idcurriculum AND cd.cid = %1:d \r\n"
                       "  JOIN group_history gh ON gh.gid = gn.gid \r\n"
                       "  JOIN school_year sy ON sy.xp_key = gh.school_year \r\n"
                       "  WHERE coalesce(gn.yeargraduation, 0) = 0 \r\n"
                       "  ORDER BY gn.gid, sy.begdate DESC) \r\n"
                       "SELECT (SELECT string_agg(title, ', ' ORDER BY title) FROM g) AS groups, \r\n"
                       "       (SELECT string_agg(DISTINCT kurs::text, ', ') FROM g) AS kurses"),
        {plans, course}));
    lblGroups->SetValueText(q->Eof() ? QString() : q->FieldByName(u"groups")->AsString());
    lKurses->SetValueText(q->Eof() ? QString() : q->FieldByName(u"kurses")->AsString());
}

void TUMKEditForm::LoadDisciplines()
{
    // Closed first, since the statement is replaced below according to whether the kit is new.
    qryCourse->Close();
    if (IsNewRecord()) {
        // An SQL line comment that takes the place of the extra join when the user is an
        // administrator. It works because the placeholder stands on a line of its own in the
        // statement; joined with the WHERE line, it would comment out the condition as well.
        QString own = QStringLiteral("-- ");
        if (!isAdministrator()) {
            // The list form made it; a kit opened from elsewhere makes it here.
            dataModule().ExecuteSQL(TUMKLookForm::BuildSelfCidsSQL(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0));
            // For other users the join keeps only disciplines marked as their own in the table
            // that was just built.
            own = xp::format(QStringLiteral("JOIN %0:s sc ON sc.cid = c.cid AND sc.self_cid > 0"), {QString::fromUtf16(UmkSelfCidsTable)});
        }
        // Offers the disciplines belonging to the demands of the chosen curriculum. GROUP BY
        // reduces a discipline to one line when the join with the user's own disciplines yields it
        // several times.
        qryCourse->SetSQL(xp::format(
            QStringLiteral("SELECT c.cid, CONCAT_WS(' ', c.title, CONCAT(' (', c.course_index,')'))::varchar(254) AS predmet \r\n"
                           "FROM courses c \r\n"
                           "%1:s\r\n"
                           "WHERE c.cid IN (%0:s) \r\n"
                           "GROUP BY c.cid \r\n"
                           "ORDER BY c.title, c.course_index"),
            {UmkDemandCoursesSql(xp::format(QStringLiteral("qd.q_demand_id IN (SELECT q_demand_id FROM curriculum WHERE idcurriculum = %0:d)"),
                                            {CurriculumId()})),
             own}));
    } else {
        // A stored kit cannot change its discipline, so the list holds that one entry, which the
        // lookup needs to display the name.
        qryCourse->SetSQL(xp::format(QStringLiteral("SELECT c.cid, CONCAT_WS(' ', c.title, CONCAT(' (', c.course_index,')'))::varchar(254) AS predmet \r\n"
                                                    "FROM courses c \r\n"
                                                    "JOIN umk ON umk.cid = c.cid \r\n"
                                                    "WHERE umk.id = %0:d "),
                                     {KitId()}));
    }
    qryCourse->Open();
}

// Lets the user choose the curriculum of a new kit. Non-administrators see the curricula that
// contain at least one discipline of their own. Cancelling, or a choice that does not give a
// positive number, leaves the record as it was.
void TUMKEditForm::sbCurriculumClick()
{
    if (ReadOnly)
        return;
    // Used as in LoadDisciplines: it comments out the join line for administrators, and the line
    // break after the placeholder ends the comment.
    QString own = QStringLiteral("-- ");
    if (!isAdministrator()) {
        dataModule().ExecuteSQL(TUMKLookForm::BuildSelfCidsSQL(xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0));
        own = xp::format(QStringLiteral("JOIN %0:s sc ON sc.cid = curd.cid AND sc.self_cid > 0"), {QString::fromUtf16(UmkSelfCidsTable)});
    }
    QString chosen;
    // "curriculum," keeps record forms and table rules off the picker.
    if (!SelectValues(xp::format(QStringLiteral("SELECT DISTINCT cur.idcurriculum, cur.cname AS \"Учебный план\" \r\n"
                                                "FROM curriculum cur \r\n"
                                                "JOIN curriculum_detail curd ON curd.idcurriculum = cur.idcurriculum \r\n"
                                                "%0:s\r\n"
                                                "ORDER BY 2"),
                                 {own}),
                      QStringLiteral("curriculum,"), QStringLiteral("idcurriculum"), this, QVariant(), chosen, QString(),
                      ApplyVocabulary(QStringLiteral("Выбор учебного плана")), false, false, CurriculumId(), QString(), QString(),
                      QString(), false, false))
        return;
    const qint32 curriculum = xp::strToIntDef(chosen.trimmed(), 0);
    if (curriculum <= 0)
        return;
    setField("idcurriculum", curriculum);
    // The discipline was chosen among those of the previous curriculum, so it is cleared and has
    // to be picked again from the new list.
    setField("cid", QVariant());
    MarkChanged();
    // Both reloads read the curriculum from the record, hence their place after the fields are
    // set.
    LoadCurriculumInfo();
    LoadDisciplines();
}

// Narrows the list of cathedras to those that teach the discipline and, while the record is being
// edited or inserted, makes the kit's cathedra agree with it. Without a discipline the list stays
// closed and the cathedra field is not touched.
void TUMKEditForm::edtPredmetPropertiesChange()
{
    const qint32 course = CourseId();
    qryCathedra->Close();
    if (course <= 0)
        return;
    qryCathedra->SetSQL(QStringLiteral(" SELECT idCathedra, cathedra::varchar(254) FROM cathedras c  JOIN course2cathedra c2 ON c2.cathedraid = c.idcathedra  WHERE c2.cid =  ")
                        + QString::number(course));
    qryCathedra->Open();
    // A kit that is merely being viewed keeps the stored cathedra. Without this test, loading
    // would put the record into edit mode through setField.
    if (ReadOnly || (Table->State() != dsEdit && Table->State() != dsInsert))
        return;
    TField *current = Table->FieldByName(QStringLiteral("idcathedra"));
    // The current value is compared as text on both sides of the SQL, so the bare 0 for a null
    // field and a quoted literal can share one statement.
    const QString currentText = current->IsNull() ? QStringLiteral("0") : SqlStringLiteral(current->AsString());
    QVariant chosen;
    // The current cathedra stays if it teaches the discipline; otherwise the main cathedra with
    // the lowest key is taken. For a discipline taught by cathedras 3 (main) and 7, a kit with 7
    // keeps 7, while one with 9 or with none gets 3. If no cathedra is marked as main, the result
    // is null and the field is cleared.
    dataModule().GetValueFromSQLDef(
        chosen,
        xp::format(QStringLiteral("SELECT coalesce((SELECT c2.cathedraid FROM course2cathedra c2 WHERE c2.cid = %0:d AND c2.cathedraid::text = %1:s::text LIMIT 1), \r\n"
                                  "  (SELECT min(c2.cathedraid) FROM course2cathedra c2 WHERE c2.cid = %0:d AND c2.is_main = 1))"),
                   {course, currentText}),
        QVariant());
    setField("idcathedra", xp::varIsEmptyOrNull(chosen) ? QVariant() : QVariant(qint32(xp::varToInt64(chosen))));
}

// The base checks run first, then the curriculum, the discipline and finally the uniqueness of the
// pair, which makes sense only once both are known. The first failure stops the check with a
// message.
bool TUMKEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    if (CurriculumId() <= 0) {
        // The options page is brought forward first, because a control on a hidden page could not
        // receive the focus set below.
        PageControl1->setCurrentWidget(OptionsPage);
        program_messages::Warning(QStringLiteral("Задайте учебный план"));
        sbCurriculum->setFocus();
        return false;
    }
    if (CourseId() <= 0) {
        PageControl1->setCurrentWidget(OptionsPage);
        program_messages::Warning(QStringLiteral("Задайте дисциплину"));
        edtPredmet->setFocus();
        return false;
    }
    // The kit's own row is excluded by its key, so saving an existing kit again does not collide
    // with itself.
    if (xp::sqlInt(xp::format(QStringLiteral("SELECT COUNT(id) FROM umk \r\nWHERE idcurriculum = %0:d \r\n  AND umk.cid = %1:d \r\n  AND umk.id <> %2:d"),
                              {CurriculumId(), CourseId(), KitId()}))
        > 0) {
        program_messages::Information(QStringLiteral("ЭУМК для выбранной дисциплины и учебного плана уже создан."));
        return false;
    }
    Accepted = true;
    return true;
}

void TUMKEditForm::SaveData()
{
    // The record is always posted.
    Modified = true;
    Accepted = true;
    TxpEditForm::SaveData();
}

// --- the cards ------------------------------------------------------------------------

qint32 TUMKEditForm::pickOne(const QString &SQL, const QString &TableName, const QString &KeyField, const QString &Caption)
{
    // A cancelled dialog and a choice that is no number both give 0. Callers take 0 as a cancelled
    // choice and return without a message, while a missing record has its own warning.
    QString chosen;
    if (!SelectValues(SQL, TableName, KeyField, this, QVariant(), chosen, QString(), Caption, false, false, 0, QString(), QString(),
                      QString(), false, false))
        return 0;
    return xp::strToIntDef(chosen.trimmed(), 0);
}

// Opens the form of a record with the kit's description page attached. ReadOnlyCard concerns the
// record's own data, whereas the form's ReadOnly concerns the kit's description; the two are
// independent, so a standard can be locked while its description in the kit is still editable.
void TUMKEditForm::openCard(const QString &FormClass, const QString &TableName, const QString &KeyField, const QString &ParamText,
                            qint32 Id, bool ReadOnlyCard)
{
    // ParamText takes part in finding the form, so "readonly" can be given here only when the
    // caller has no text of its own. A card with its own text is found by that text first and
    // switched to read-only below.
    TxpEditFormRef form = CreateEditForm(TableName, KeyField, this, ReadOnlyCard && ParamText.isEmpty() ? QStringLiteral("readonly") : ParamText, Id);
    // Either no form or a form without a description card ends in the same message, as the kit has
    // nothing to attach in both cases.
    UmkDescriptionCard *card = form ? xp::umkDescriptionCard(form.get()) : nullptr;
    if (!card) {
        program_messages::Warning(xp::moduleNotAvailableText(FormClass));
        return;
    }
    if (ReadOnlyCard && !ParamText.isEmpty())
        form->SetParamText(QStringLiteral("readonly"));
    form->ID = QVariant(Id);
    // The key comes before the load, because the description belongs to the pair of the record and
    // this kit.
    card->SetUmkKey(KitId());
    card->LoadUmkDescription();
    card->ShowUmkPage();
    // A kit the user may only read keeps its descriptions as they are.
    card->SetUmkDescriptionReadOnly(ReadOnly);
    // A card the user may save stores its description with each of its
    // saves, and only with them. A card opened read-only for its own data
    // has no save; its description is kept when it was changed.
    card->SetUmkSavedWithCard(!ReadOnly && !ReadOnlyCard);
    form->ShowModal();
    // The card was obtained from the form, so it is used after the modal run only if the form
    // reference still holds. This branch serves the read-only card; an editable one has stored the
    // description with its own saves.
    if (form && !ReadOnly && ReadOnlyCard && card->UmkCardModified())
        card->SaveUmkDescription();
}

// Opens the educational standard behind the kit's curricula. The standards are counted across the
// whole PlanIds set: with none there is a warning, with one it opens at once, and with several the
// user picks.
void TUMKEditForm::CardFGOSClick()
{
    // Falls back to the kit's own curriculum when no plan ids were collected.
    const QString plans = PlanIds.isEmpty() ? QString::number(CurriculumId()) : PlanIds;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT count(DISTINCT ed.edu_direct_id) AS n, string_agg(DISTINCT ed.edu_direct_id::text, ',') AS ids \r\n"
                       "FROM curriculum cur \r\n"
                       "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                       "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "WHERE cur.idcurriculum IN (%0:s)"),
        {plans}));
    const int count = q->Eof() ? 0 : q->FieldByName(u"n")->AsInteger();
    qint32 id = 0;
    if (count == 1) {
        // With a single standard the key is read through the kit's own curriculum, not from the
        // collected list.
        id = xp::sqlInt(xp::format(QStringLiteral("SELECT mp.edu_direct_id FROM curriculum cur \r\n"
                                                  "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                                                  "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                                                  "WHERE cur.idcurriculum = %0:d"),
                                   {CurriculumId()}));
    } else if (count > 1) {
        id = pickOne(xp::format(QStringLiteral("SELECT edu_direct_id, dir_reg_num AS \"№\", dir_reg_date AS \"от\" FROM edu_direction \r\n"
                                               "WHERE edu_direct_id IN (%0:s) ORDER BY dir_reg_num"),
                                {q->FieldByName(u"ids")->AsString()}),
                     QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"), QString());
        // Leaving the picker without a choice is no error, so it returns before the warning about
        // a missing standard.
        if (id == 0)
            return;
    }
    if (id <= 0) {
        program_messages::Warning(QStringLiteral("ФГОС не задан."));
        return;
    }
    // The standard's form is registered for its "fgos" parameter text.
    openCard(QStringLiteral("TxpFGOS_WPOEditForm"), QStringLiteral("edu_direction"), QStringLiteral("edu_direct_id"),
             QStringLiteral("fgos"), id, true);
}

// Works as CardFGOSClick does, one step earlier in the chain: the curriculum refers to the demands
// directly, while the standard is reached through the demands' profession.
void TUMKEditForm::CardQualifClick()
{
    const QString plans = PlanIds.isEmpty() ? QString::number(CurriculumId()) : PlanIds;
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(
        xp::format(QStringLiteral("SELECT count(DISTINCT qd.q_demand_id) AS n, string_agg(DISTINCT qd.q_demand_id::text, ',') AS ids \r\n"
                                  "FROM curriculum cur JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                                  "WHERE cur.idcurriculum IN (%0:s)"),
                   {plans}));
    const int count = q->Eof() ? 0 : q->FieldByName(u"n")->AsInteger();
    qint32 id = 0;
    if (count == 1) {
        id = xp::sqlInt(xp::format(QStringLiteral("SELECT qd.q_demand_id FROM curriculum cur \r\n"
                                                  "JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                                                  "JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                                                  "WHERE cur.idcurriculum = %0:d"),
                                   {CurriculumId()}));
    } else if (count > 1) {
        id = pickOne(xp::format(QStringLiteral("SELECT q_demand_id, d_num AS \"№\", d_date AS \"от\" FROM qualif_demands \r\n"
                                               "WHERE q_demand_id IN (%0:s) ORDER BY d_num"),
                                {q->FieldByName(u"ids")->AsString()}),
                     QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), QString());
        if (id == 0)
            return;
    }
    if (id <= 0) {
        program_messages::Warning(QStringLiteral("Квалификационные требования не заданы."));
        return;
    }
    // Without a parameter text, openCard creates this form with "readonly" from the start.
    openCard(QStringLiteral("TxpQualifDemandEditForm"), QStringLiteral("qualif_demands"), QStringLiteral("q_demand_id"), QString(), id,
             true);
}

// Looks for thematic plans of the programmes that cover the kit's curriculum and discipline,
// taking those whose status is 0 or not set. Unlike the standard and the demands, the plan opens
// for editing when the kit itself is editable.
void TUMKEditForm::CardTemaClick()
{
    const QString ids = xp::sqlText(xp::format(
        QStringLiteral("SELECT string_agg(DISTINCT ctp.id::text, ',') FROM course_tema_plan ctp \r\n"
                       "JOIN curriculum_course cc ON cc.id_curriculum_course = ctp.id_curriculum_course \r\n"
                       "JOIN curriculum_detail d ON %2:s \r\n"
                       "WHERE d.idcurriculum = %0:d AND d.cid = %1:d AND coalesce(ctp.status, 0) = 0"),
        {CurriculumId(), CourseId(), QString::fromLatin1(umkProgrammeRows)}));
    // Empty parts are skipped because splitting an empty text would otherwise give one empty key,
    // and the check for no plans would miss it. The text "4,9" gives two keys and leads to the
    // picker.
    const QStringList keys = ids.split(u',', Qt::SkipEmptyParts);
    if (keys.isEmpty()) {
        program_messages::Warning(QStringLiteral("Тематический план не задан."));
        return;
    }
    qint32 id = keys.size() == 1 ? keys.first().toInt() : 0;
    if (keys.size() > 1) {
        id = pickOne(xp::format(QStringLiteral("select id, name as \"Наименование\" from course_tema_plan where id in (%s) "), {ids}),
                     QStringLiteral("course_tema_plan"), QStringLiteral("id"), QString());
        if (id == 0)
            return;
    }
    openCard(QStringLiteral("TCourseTemaEditForm"), QStringLiteral("course_tema_plan"), QStringLiteral("id"), QString(), id, ReadOnly);
}

void TUMKEditForm::pProgramClick()
{
    OpenProgramCard();
}

// Opens the work programme or practice programme for the kit's curriculum and discipline, of those
// with status 2. Both kinds are joined into one statement that serves twice: once to collect the
// keys, once as the source of the picker.
void TUMKEditForm::OpenProgramCard()
{
    // Practice programmes take negative keys in the one picker.
    const QString programmes = xp::format(
        QStringLiteral("SELECT cc.id_curriculum_course AS id, cc.title AS \"Наименование\", 'Рабочая программа'::text AS \"Тип\" \r\n"
                       "FROM curriculum_course cc \r\n"
                       "WHERE cc.status = 2 AND EXISTS (SELECT 1 FROM curriculum_detail d WHERE %2:s \r\n"
                       "  AND d.idcurriculum = %0:d AND d.cid = %1:d) \r\n"
                       "UNION ALL \r\n"
                       "SELECT -cp.id_curriculum_practice, cp.title, 'Практика' \r\n"
                       "FROM curriculum_practice cp \r\n"
                       "WHERE cp.status = 2 AND cp.idcurriculum = %0:d AND cp.cid = %1:d"),
        {CurriculumId(), CourseId(), QString::fromLatin1(umkProgrammeRows)});
    // The statement is wrapped as a subquery so that the keys of both kinds end up in a single
    // text. A work programme 8 and a practice 17 give the keys 8 and -17.
    const QString ids = xp::sqlText(QStringLiteral("SELECT string_agg(id::text, ',') FROM (") + programmes + QStringLiteral(") p"));
    const QStringList keys = ids.split(u',', Qt::SkipEmptyParts);
    if (keys.isEmpty()) {
        program_messages::Warning(QStringLiteral("Рабочая программа не задана."));
        return;
    }
    qint32 id = keys.size() == 1 ? keys.first().toInt() : 0;
    if (keys.size() > 1) {
        // Sorted by the type column and then by the title, so that work programmes and practices
        // stay in separate blocks.
        id = pickOne(QStringLiteral("SELECT * FROM (") + programmes + QStringLiteral(") p ORDER BY 3, 2"), QStringLiteral("curriculum_course,"),
                     QStringLiteral("id"), QString());
        if (id == 0)
            return;
    }
    // The sign tells which table the key belongs to. A practice stored as 17 arrives here as -17
    // and is turned back to 17 for its form.
    if (id > 0)
        openCard(QStringLiteral("TxpCurriculumCourseEditForm"), QStringLiteral("curriculum_course"), QStringLiteral("id_curriculum_course"),
                 QString(), id, ReadOnly);
    else
        openCard(QStringLiteral("TxpCurriculumPracticeEditForm"), QStringLiteral("curriculum_practice"),
                 QStringLiteral("id_curriculum_practice"), QString(), -id, ReadOnly);
}

// Opens the curriculum in the kit's view. The kit's own curriculum is taken directly unless
// LoadCurriculumInfo found several, in which case the user picks one of PlanIds.
void TUMKEditForm::CardPlanClick()
{
    qint32 curriculum = CurriculumId();
    if (PlanCount > 1) {
        curriculum = pickOne(xp::format(QStringLiteral("select clm.idcurriculum, clm.cname as \"№\" from curriculum clm where clm.idcurriculum in (%s) "),
                                        {PlanIds}),
                             QStringLiteral("curriculum"), QStringLiteral("idcurriculum"), QString());
        if (curriculum == 0)
            return;
    }
    // Fetches the generation of the standard and builds a caption from the numbers and dates of
    // the standard and the demands. concat_ws leaves out nulls together with their separator, so a
    // document without a date shows its number alone, without a dangling "от".
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("SELECT ed.\"Gen_GOS\" AS gen, \r\n"
                       "  concat('(ФГОС: ', concat_ws(' от ', ed.dir_reg_num, to_char(ed.dir_reg_date, 'DD.MM.YYYY')), \r\n"
                       "         ' КТ: ', concat_ws(' от ', qd.d_num, to_char(qd.d_date, 'DD.MM.YYYY')), ')') AS caption \r\n"
                       "FROM curriculum cur \r\n"
                       "LEFT JOIN qualif_demands qd ON qd.q_demand_id = cur.q_demand_id \r\n"
                       "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
                       "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                       "WHERE cur.idcurriculum = %0:d"),
        {curriculum}));
    const QString generation = q->Eof() ? QString() : q->FieldByName(u"gen")->AsString();
    const QString caption = q->Eof() ? QString() : q->FieldByName(u"caption")->AsString();
    // Without an owner, as the plan window is everywhere; a read-only kit keeps its text.
    OpenCurriculumKitView(nullptr, curriculum, generation, KitId(), caption, ReadOnly);
}

// The sender's tag is the section number. A sender that is no card, or one with tag 0, is ignored.
void TUMKEditForm::CardEdResourceClick(QObject *Sender)
{
    auto *card = qobject_cast<TUMKCard *>(Sender);
    if (!card || card->Tag == 0)
        return;
    // The viewer lives on the stack, which fits because ShowModal returns only after it has been
    // closed. The kit key and the section are set before it is shown, as they select what it
    // lists.
    TUMKLinksViewer viewer(this);
    viewer.UmkId = KitId();
    viewer.Section = card->Tag;
    viewer.setWindowTitle(SectionCaption(card->Tag));
    viewer.AutoRefresh = true;
    // For a read-only kit, switching to edit mode and copying are disabled, while the links can
    // still be viewed.
    if (ReadOnly) {
        viewer.cbEditMode->setEnabled(false);
        viewer.CopyTo->setEnabled(false);
    }
    viewer.ShowModal();
}

void TUMKEditForm::PrintButtonClick()
{
    TxpMemParamManager params;
    // The report names the discipline by its meta course when there is one and by its own title
    // otherwise.
    params.SetParam(QStringLiteral("Predmet"),
                    xp::sqlText(xp::format(QStringLiteral("SELECT COALESCE(mc.name, crs.title) \r\nFROM courses crs \r\n"
                                                          "LEFT JOIN meta_course mc ON mc.id = crs.meta_course WHERE crs.cid = %0:d"),
                                           {CourseId()})));
    // These values come from the main page's labels, so the title sheet repeats what the loading
    // methods last put there, with several professions or specializations joined by commas.
    params.SetParam(QStringLiteral("MilProf"), lMilProf->text());
    params.SetParam(QStringLiteral("Faculty"), lFaculty->text());
    params.SetParam(QStringLiteral("Specialization"), lSpecialization->text());
    params.SetParam(QStringLiteral("GOU_NAME"), xpApp().GOUName);
    const TxpUserInfo *user = xpApp().GetUserInfo();
    // Without a current user the name is passed as an empty string, so the parameter is still
    // defined for the report.
    params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    xp::ShowReportWithParam(QStringLiteral("УМК"), params);
}
