/*
 * Lets the user pick a faculty from a grid of buttons in a modal window. Execute creates the form
 * and shows it; FormShow runs PickerSQL, builds one button for each row and sizes the window to
 * their number. A click stores the button's tag in FResult and closes with mrOk, and Execute turns
 * that into the returned key.
 */
#include "xpSelectFacultyFormUnit.h"

#include "AdvGlowButton.h"
#include "Field.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// FormShow places the buttons at steps of 208 and 58, that is these sizes plus a gap of 8, and its
// window widths rest on them as well. A change here has to be carried over there.
constexpr int SelectFacultyButtonWidth = 200;
constexpr int SelectFacultyButtonHeight = 50;
constexpr int SelectFacultyColumns = 3;
constexpr int SelectFacultyBottomHeight = 41;
// Ten rows of buttons fit before the box scrolls.
constexpr int SelectFacultyVisibleHeight = 3 * 58 + 158;

} // namespace

TxpSelectFacultyForm::TxpSelectFacultyForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TxpSelectFacultyForm::buildUi()
{
    setObjectName(QStringLiteral("xpSelectFacultyForm"));
    setWindowTitle(QStringLiteral("Выберите факультет"));
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    ScrollBox = new QScrollArea(ClientArea());
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the fixed size FormShow gives it, and that size determines how far the box
    // scrolls.
    ScrollBox->setWidgetResizable(false);
    root->addWidget(ScrollBox, 1);

    auto *bottom = new QWidget(ClientArea());
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setFixedHeight(SelectFacultyBottomHeight);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 4, 8, 4);
    row->addStretch(1);
    btnExit = new QPushButton(QStringLiteral("Закрыть"), bottom);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    btnExit->setProperty("cancel", true);
    row->addWidget(btnExit);
    root->addWidget(bottom);
    connect(btnExit, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// The "ВСЕ ФАКУЛЬТЕТЫ" row has key 0 and ord 0, so it stands first and is there even when
// vw_faculty is empty. A faculty without a short name is listed under its full one. Comparing the
// leading numbers as numbers puts "2" before "10". FormShow reads the columns by position, so key
// and name must stay in this order.
QString TxpSelectFacultyForm::PickerSQL()
{
    // The leading number: optional blanks, an optional sign and at most 16
    // digits, compared as bigint; names without one come after.
    return QStringLiteral(
        "select idfaculty, name from ("
        "select 0 as idfaculty, 'ВСЕ ФАКУЛЬТЕТЫ'::text as name, 0 as ord "
        "union all "
        "select idfaculty, coalesce(nullif(\"ShortName\",''),faculty)::text, 1 from vw_faculty"
        ") f order by f.ord, (substring(f.name from '^\\s*([+-]?[0-9]{1,16})'))::bigint nulls last, f.name");
}

// Drops characters from the end until the rest fits Width; the result is empty if not even the
// first one fits. FormShow puts the full name in the hint.
QString TxpSelectFacultyForm::FittedCaption(const QString &Name, const QFont &Font, int Width)
{
    const QFontMetrics metrics(Font);
    int length = int(Name.size());
    while (length > 0 && metrics.horizontalAdvance(Name.left(length)) > Width)
        --length;
    return Name.left(length);
}

void TxpSelectFacultyForm::FormShow()
{
    TxpForm::FormShow();
    // Everything is rebuilt on each show. The buttons must go before the scrolled widget: they are
    // its descendants, so deleting it first would destroy them and leave dangling pointers in
    // Buttons. takeWidget hands the old widget over to the caller, hence the delete, and gives
    // null on the first show.
    qDeleteAll(Buttons);
    Buttons.clear();
    delete ScrollBox->takeWidget();
    ButtonPanel = nullptr;

    const std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(PickerSQL());
    const int n = q->RecordCount();

    // One column needs 8 + 200 + 8 = 216 and two need 424. With three, the last button ends at
    // 624, and the rest of the 649 leaves room for the scroll bar.
    const int clientWidth = n < 2 ? 216 : (n == 2 ? 424 : 649);
    ScrollBox->setVerticalScrollBarPolicy(n > 10 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Integer division gives the number of rows after the first: 1 to 3 buttons make 158, 4 make
    // 216 and 10 make 332, which is where the visible height is capped.
    const int panelHeight = n == 0 ? 50 : ((n - 1) / SelectFacultyColumns) * 58 + 158;

    // The scrolled range reaches 50 below the panel.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    const int innerWidth = clientWidth - (n > 10 ? ScrollBox->verticalScrollBar()->sizeHint().width() : 0);
    content->setFixedSize(innerWidth, panelHeight + 50);
    ButtonPanel = new QWidget(content);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setGeometry(0, 0, innerWidth, panelHeight);

    QFont font = ButtonPanel->font();
    font.setPointSize(12);
    font.setBold(true);
    int r = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        const qint32 id = q->Fields()[0]->AsInteger();
        const QString name = q->Fields()[1]->AsString();
        auto *button = new TAdvGlowButton(ButtonPanel);
        button->setObjectName(QStringLiteral("FacultyButton%1").arg(r + 1));
        // Fills the rows from left to right: the fifth button, r = 4, goes to column 1 of row 1,
        // at x = 216 and y = 66.
        button->setGeometry((r % SelectFacultyColumns) * 208 + 8, (r / SelectFacultyColumns) * 58 + 8,
                            SelectFacultyButtonWidth, SelectFacultyButtonHeight);
        button->setFont(font);
        button->setTag(id);
        button->setCaption(FittedCaption(name, font, SelectFacultyButtonWidth));
        button->setHint(name);
        button->setAutoDefault(false);
        // The key is read from the tag at the click, and FResult is set before the modal result
        // ends the dialog.
        connect(button, &QPushButton::clicked, this, [this, button] {
            FResult = button->Tag();
            SetModalResult(mrOk);
        });
        Buttons.append(button);
        ++r;
    }
    ScrollBox->setWidget(content);

    const int boxHeight = qMin(panelHeight, SelectFacultyVisibleHeight);
    ScrollBox->setFixedHeight(boxHeight);
    setFixedWidth(clientWidth);
    setFixedHeight(boxHeight + SelectFacultyBottomHeight + StatusBar1->sizeHint().height());
}

// Returns the chosen key, 0 for all faculties, or -1 if the window was closed without a choice, so
// callers must tell 0 from -1.
int TxpSelectFacultyForm::Execute()
{
    const std::unique_ptr<TxpSelectFacultyForm> form = std::make_unique<TxpSelectFacultyForm>();
    return form->ShowModal() == mrOk ? form->FResult : -1;
}
