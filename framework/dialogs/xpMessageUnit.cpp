/*
 * Shows the program's message boxes, confirmations and small input dialogs, and blocks the caller
 * until the user answers. Short messages go through ShowMessageBox, which wraps QMessageBox; long
 * texts, query results and inputs get an xp::ModalForm laid out by hand in pixels. Both kinds take
 * captions and results from one button table indexed by bit number. The input dialogs build their
 * widgets, size the form, centre it and read the editors after the modal loop. What a cancel gives
 * back differs from one function to the next, so check it before relying on it. The one state kept
 * between calls is the default image list.
 */
#include "xpMessageUnit.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Exception.h"
#include "Format.h"
#include "Streams.h"
#include "TImageList.h"
#include "cxRxDateEdit.h"
#include "qova_build_revision.h"
#include "xpAppUnit.h"
#include "xpMainWindow.h"
#include "xpDataModuleUnit.h"
#include "qdm_data_components.h"
#include "xpModalForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QTableWidget>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One row of the button table. The caption is a UTF-16 literal so that the table can be constexpr;
// a QString is made only when a caption is asked for.
struct ButtonInfo
{
    const char16_t *caption;
    TModalResult result;
};

// Bit order of the button set.
constexpr ButtonInfo Buttons[MsgDlgButtonCount] = {
    {u"Да", mrYes},          {u"Нет", mrNo},           {u"Ок", mrOk},         {u"Отмена", mrCancel},
    {u"Отменить", mrAbort},  {u"Повтор", mrRetry},     {u"Пропустить", mrIgnore}, {u"Все", mrAll},
    {u"Всем нет", mrNoToAll}, {u"Всем да", mrYesToAll}, {u"Помощь", mrNone},   {u"Закрыть", mrClose},
};

QMessageBox::Icon boxIcon(TMsgDlgType kind)
{
    switch (kind) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Takes the pictures from the application style, so the QApplication must exist. A kind outside
// the four gives a null icon.
QIcon kindIcon(TMsgDlgType kind)
{
    QStyle *style = QApplication::style();
    switch (kind) {
    case TMsgDlgType::mtWarning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case TMsgDlgType::mtError:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case TMsgDlgType::mtInformation:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case TMsgDlgType::mtConfirmation:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    default:
        return QIcon();
    }
}

// The whole primary screen, panels included, while workArea leaves out the space the desktop
// reserves. Both fall back to 1024 x 768 when there is no screen.
QRect screenRect()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect workArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The caption and the frame (title, system menu, close button) of the input
// dialogs.
void setDialogCaption(xp::ModalForm &form, const QString &caption)
{
    form.setWindowTitle(caption);
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// The prompt above the editor, at (2 * margin, margin).
QLabel *promptLabel(xp::ModalForm &form, const QString &text, int margin)
{
    auto *l = new QLabel(text, &form);
    l->setObjectName(QStringLiteral("Label"));
    l->adjustSize();
    l->move(2 * margin, margin);
    return l;
}

// Uses the current size of the form, so call it after the final resize. Adding the area's corner
// keeps it right for a work area that does not start at 0,0. A 512 x 384 form on a 1024 x 768
// screen lands at 256,192.
void centreOn(QWidget *form, const QRect &area)
{
    form->move(area.left() + (area.width() - form->width()) / 2, area.top() + (area.height() - form->height()) / 2);
}

// Sizing rules count text lengths in UTF-8 bytes unless they say characters.
int byteLength(const QString &s)
{
    // A Cyrillic letter takes two bytes, so "Отмена" counts as 12. Russian captions therefore get
    // about twice the width that Latin ones of the same length do.
    return int(s.toUtf8().size());
}

// The OK and cancel buttons of the small input dialogs: a panel under the
// content, each button centred in one half.
struct ButtonPanel
{
    // The panel is a child of the form and is deleted with it, so this struct must not be used
    // after the form is gone.
    QWidget *panel;
    QPushButton *ok;
    QPushButton *cancel;
};

// Gives the panel its height but not its final place: callers read that height to work out the
// client size and then call placeButtonPanel.
ButtonPanel makeButtonPanel(xp::ModalForm &form, const QString &okCaption)
{
    auto *panel = new QWidget(&form);
    QPushButton *ok = form.addButton(panel, okCaption, mrOk);
    QPushButton *cancel = form.addButton(panel, QStringLiteral("Отмена"), mrCancel);
    form.setDefaultButton(ok);
    form.setCancelButton(cancel);
    constexpr int top = 4;
    ok->resize(ok->sizeHint());
    cancel->resize(cancel->sizeHint());
    panel->resize(form.width(), 2 * top + ok->height());
    return {panel, ok, cancel};
}

// Places the panel at y across the client width and centres the buttons.
void placeButtonPanel(const ButtonPanel &p, int y, int clientWidth)
{
    // Must equal the margin in makeButtonPanel; otherwise the panel would not fit the height that
    // the callers reserved for it.
    constexpr int top = 4;
    p.panel->setGeometry(0, y, clientWidth, 2 * top + p.ok->height());
    // With a client width of 200 each half is 100, so an 80 wide OK stands at x 10 and an 80 wide
    // cancel at 110.
    const int half = clientWidth / 2;
    p.ok->move((half - p.ok->width()) / 2, top);
    p.cancel->move(half + (half - p.cancel->width()) / 2, top);
}

// Returns a reference to the static pointer itself, so SetDefaultDialogImages can assign through
// it. It is null until then.
const TImageList *&defaultDialogImages()
{
    static const TImageList *images = nullptr;
    return images;
}

} // namespace

// Takes a bit number, not a mask: 3 gives "Отмена". A number outside the table gives a null
// string, and MsgDlgButtonResult answers mrNone for it.
QString MsgDlgButtonCaption(int bit)
{
    if (bit < 0 || bit >= MsgDlgButtonCount)
        return QString();
    return QString::fromUtf16(Buttons[bit].caption);
}

TModalResult MsgDlgButtonResult(int bit)
{
    if (bit < 0 || bit >= MsgDlgButtonCount)
        return mrNone;
    return Buttons[bit].result;
}

// The captions come in ascending bit order, however the set was put together. Bits above the table
// are ignored.
QStringList GetButtonCaptions(TMsgDlgButtons buttons)
{
    QStringList captions;
    for (int bit = 0; bit < MsgDlgButtonCount; ++bit)
        if (buttons & (1u << bit))
            captions.append(MsgDlgButtonCaption(bit));
    return captions;
}

// Adds one button per set bit, chooses the default and the Esc button, runs the box and translates
// the clicked button back to its modal result. For Да, Нет and Отмена together, Enter means mrYes
// and Esc means mrCancel.
TModalResult ShowMessageBox(const QString &text, const QString &caption, TMsgDlgType kind, TMsgDlgButtons buttons)
{
    QMessageBox box(boxIcon(kind), caption, text, QMessageBox::NoButton);
    // Without this Qt may take a text with tags in it for rich text and show it formatted instead
    // of as written.
    box.setTextFormat(Qt::PlainText);
    // Keyed by the base button type because clickedButton returns that.
    QHash<QAbstractButton *, TModalResult> results;
    QList<QPushButton *> made;
    QPushButton *help = nullptr;
    for (int bit = 0; bit < MsgDlgButtonCount; ++bit) {
        if (!(buttons & (1u << bit)))
            continue;
        // One role for all keeps the buttons in the order of the set.
        QPushButton *b = box.addButton(MsgDlgButtonCaption(bit), QMessageBox::ActionRole);
        b->setMinimumWidth(b->sizeHint().width() + 5);
        results.insert(b, MsgDlgButtonResult(bit));
        made.append(b);
        // Bit 10 is "Помощь", the table's one entry with mrNone as its result, and it gets special
        // treatment below.
        if (bit == 10)
            help = b;
    }
    // An empty set shows nothing at all and answers mrNone.
    if (made.isEmpty())
        return mrNone;
    // Help has no result: it must not close the box.
    if (help)
        if (auto *bb = box.findChild<QDialogButtonBox *>())
            QObject::disconnect(help, &QAbstractButton::clicked, bb, nullptr);
    // Finds the first added button with the given result, or null if the set has none.
    auto withResult = [&](TModalResult r) -> QPushButton * {
        for (QPushButton *b : made)
            if (results.value(b) == r)
                return b;
        return nullptr;
    };
    // The default is OK, then Yes, then the first button. Help is passed over for the second
    // button when there is one.
    QPushButton *def = withResult(mrOk);
    if (!def)
        def = withResult(mrYes);
    if (!def)
        def = made.first() == help && made.size() > 1 ? made.at(1) : made.first();
    box.setDefaultButton(def);
    // Esc and the title bar's close button act as the first of these results present in the set.
    // In a box with only Да and Нет, Esc answers mrNo; in a box with only OK it answers mrOk.
    QPushButton *esc = nullptr;
    for (TModalResult r : {mrCancel, mrNo, mrClose, mrAbort, mrOk})
        if ((esc = withResult(r)))
            break;
    // Covers a lone button whose result is not in the list above, such as "Все": it can be
    // dismissed with Esc as well.
    if (!esc && made.size() == 1 && made.first() != help)
        esc = made.first();
    if (esc)
        box.setEscapeButton(esc);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? results.value(clicked, mrCancel) : mrCancel;
}

void ShowInformation(const QString &text)
{
    ShowMessageBox(text, QStringLiteral("Информация"), TMsgDlgType::mtInformation, mbOK);
}

void ShowWarning(const QString &text)
{
    ShowMessageBox(text, QStringLiteral("Внимание"), TMsgDlgType::mtWarning, mbOK);
}

bool ShowError(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgDlgType::mtError, mbOK) == mrRetry;
}

// Frames the text with the program, database and user data of this moment, then shows it as an
// ordinary error box.
void ShowErrorReport(const QString &text)
{
    const QString framed = ErrorReportText(text, CurrentErrorReportValues(), xp::dateTimeToDays(xp::now()));
    ShowMessageBox(framed, QStringLiteral("Ошибка"), TMsgDlgType::mtError, mbOK);
}

// True for "Да" only; Esc or closing the window counts as "Нет".
bool ConfirmYesNo(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

TModalResult ConfirmYesNoCancel(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
}

// Differs from ConfirmYesNoCancel in the title alone: the kind, and with it the question icon, is
// the same.
TModalResult WarningYesNoCancel(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("Внимание"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
}

TModalResult ErrorYesNoCancel(const QString &text)
{
    return ShowMessageBox(text, QStringLiteral("Ошибка"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
}

// The number in each placeholder is an index into the argument list, not a position in the text:
// %8 is the time and opens the report, %0 is the message and ends it. Append new arguments at the
// end of the list, or the existing indexes point at the wrong values. The time is passed in, so
// the result depends on the arguments only.
QString ErrorReportText(const QString &text, const TErrorReportValues &v, TDateTime now)
{
    return xp::format(
        QStringLiteral("%8:s %4:s\r\nВерсия %1:s от  %3:s\r\nсборка %2:s\r\nБД %5:s\r\nПользователь %6:s (%7:s)\r\n%0:s"),
        {text, v.Version, v.BuildId, xp::dateToStr(v.VersionDate), v.ShortName, v.DbVersion, v.Login, v.FullName,
         xp::dateTimeToStr(now)});
}

TErrorReportValues CurrentErrorReportValues()
{
    const TxpApp &app = xpApp();
    TErrorReportValues v;
    v.Version = app.AppVersion;
    v.BuildId = BuildRevision();
    v.VersionDate = app.VersionDate;
    v.ShortName = app.GOUShort;
    v.DbVersion = app.DatabaseVersion;
    // Without user information the login and the full name stay empty, and the rest of the report
    // is still filled.
    if (const TxpUserInfo *user = app.GetUserInfo()) {
        v.Login = user->Login;
        v.FullName = user->FullName;
    }
    return v;
}

QString BuildRevision()
{
    // QStringLiteral accepts only a literal, so the macro has to expand to a quoted string.
    return QStringLiteral(QOVA_BUILD_REVISION);
}

// A fixed window of half the screen each way, with a scrolling read-only memo above one row of
// buttons. On a 1920 x 1080 screen it is 960 x 540, with a 920 x 420 memo at 20,20 and the buttons
// at y 485.
TModalResult ShowMessageForm(const QString &text, const QString &caption, TMsgDlgType kind, TMsgDlgButtons buttons)
{
    xp::ModalForm form;
    form.setWindowTitle(caption);
    const QRect screen = screenRect();
    const int width = screen.width() / 2;
    const int height = screen.height() / 2;
    form.setClientSize(width, height);
    form.setFixedSize(width, height);

    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setReadOnly(true);
    memo->setPlainText(text);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setBackgroundRole(QPalette::Window);
    memo->setFrameShape(QFrame::NoFrame);
    const int memoWidth = width - 40;
    memo->setGeometry((width - memoWidth) / 2, 20, memoWidth, height - 20 - 100);

    // An empty set becomes a single OK, so the form has a button to close it.
    if (buttons == 0)
        buttons = mbOK;
    // This form offers only the first four buttons of the table: Да, Нет, Ок and Отмена. Higher
    // bits are ignored.
    QList<int> bits;
    for (int bit = 0; bit <= 3; ++bit)
        if (buttons & (1u << bit))
            bits.append(bit);
    constexpr int bw = 97, bh = 25, gap = 50;
    const int top = height - 55;
    // 147 is the button width plus the gap, and adding the gap once removes the one counted after
    // the last button. Two buttons on a width of 960 start at (960 - 294 + 50) / 2 = 358 and 505
    // and end at 602, which leaves 358 on the right too.
    int left = bits.size() == 1 ? (width - bw) / 2 : (width - int(bits.size()) * 147 + gap) / 2;
    // Kept because left moves on with each button, while the icon is placed relative to the first
    // one.
    int firstLeft = left;
    for (int bit : bits) {
        QPushButton *b = form.addButton(&form, MsgDlgButtonCaption(bit), MsgDlgButtonResult(bit));
        b->setGeometry(left, top, bw, bh);
        if (bit == 3)
            form.setCancelButton(b);
        left += bw + gap;
    }
    // A kind outside this range gets no picture. Otherwise it stands 90 to the left of the first
    // button and 10 higher, at 268,475 in the two-button example.
    if (int(kind) >= 0 && int(kind) <= int(TMsgDlgType::mtConfirmation)) {
        auto *image = new QLabel(&form);
        image->setObjectName(QStringLiteral("Image"));
        const QIcon icon = kindIcon(kind);
        const QPixmap pm = icon.pixmap(32, 32);
        image->setPixmap(pm);
        image->setGeometry(firstLeft - 90, top - 10, pm.width(), pm.height());
    }
    centreOn(&form, screen);
    return form.ShowModal();
}

void ShowInformationForm(const QString &text)
{
    ShowMessageForm(text, QStringLiteral("Информация"), TMsgDlgType::mtInformation, mbOK);
}

bool ConfirmYesNoForm(const QString &text)
{
    return ShowMessageForm(text, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

// Runs the query, copies its rows into a read-only table and shows them between an optional text
// and the buttons. The window size and button row follow the same arithmetic as ShowMessageForm.
// It throws when the data module does not exist.
TModalResult ShowGridMessageForm(const QString &sql, const QString &text, const QString &caption, TMsgDlgType kind,
                                 TMsgDlgButtons buttons)
{
    TxpDataModule *dm = xpDataModule();
    if (!dm)
        throw Exception(QStringLiteral("Модуль данных не создан"));
    // Opened first: a failing query shows no form. The form frees it.
    const std::unique_ptr<TqdmQuery> data = dm->CreateDataSetFromSQL(sql);

    xp::ModalForm form;
    form.setWindowTitle(caption);
    const QRect screen = screenRect();
    const int width = screen.width() / 2;
    const int height = screen.height() / 2;
    form.setClientSize(width, height);
    form.setFixedSize(width, height);

    if (buttons == 0)
        buttons = mbOK;
    QList<int> bits;
    for (int bit = 0; bit <= 3; ++bit)
        if (buttons & (1u << bit))
            bits.append(bit);
    constexpr int bw = 97, bh = 25, gap = 50;
    const int top = height - 55;
    int left = bits.size() == 1 ? (width - bw) / 2 : (width - int(bits.size()) * 147 + gap) / 2;
    const int firstLeft = left;
    for (int bit : bits) {
        QPushButton *b = form.addButton(&form, MsgDlgButtonCaption(bit), MsgDlgButtonResult(bit));
        b->setGeometry(left, top, bw, bh);
        // Нет, Ок and Отмена are each made the default: the last one wins.
        if (bit >= 1)
            form.setDefaultButton(b);
        if (bit == 3)
            form.setCancelButton(b);
        left += bw + gap;
    }
    Q_UNUSED(kind);
    auto *image = new QLabel(&form);
    image->setObjectName(QStringLiteral("Image"));
    const QPixmap pm = kindIcon(TMsgDlgType::mtConfirmation).pixmap(32, 32);
    image->setPixmap(pm);
    image->setGeometry(firstLeft - 90, top - 10, pm.width(), pm.height());

    const int gridWidth = width - 40;
    int gridTop = 12;
    if (!text.isEmpty()) {
        auto *label = new QLabel(text, &form);
        label->setObjectName(QStringLiteral("MsgText"));
        label->setWordWrap(true);
        // The height the text needs once wrapped to the grid's width. A text 40 high moves the
        // grid's top to 12 + 40 + 12 = 64; without a text it stays at 12.
        label->setGeometry(20, 12, gridWidth, label->heightForWidth(gridWidth));
        gridTop = label->y() + label->height() + 12;
    }
    auto *grid = new QTableWidget(&form);
    grid->setObjectName(QStringLiteral("Grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int fields = data->FieldCount();
    grid->setColumnCount(fields);
    QStringList titles;
    for (int c = 0; c < fields; ++c)
        titles.append(data->Fields()[c]->DisplayLabel());
    grid->setHorizontalHeaderLabels(titles);
    // All rows are copied as strings before the form is shown, so the table is a snapshot that
    // later changes in the database do not touch.
    for (data->First(); !data->Eof(); data->Next()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int c = 0; c < fields; ++c)
            grid->setItem(row, c, new QTableWidgetItem(data->Fields()[c]->AsString()));
    }
    // The grid fills the space down to 20 above the picture, so the picture must be placed first.
    // With the picture at y 475 and no text the height is 475 - 20 - 12 = 443. The lower limit of
    // 20 keeps the height positive under a very long text.
    grid->setGeometry((width - gridWidth) / 2, gridTop, gridWidth, std::max(20, image->y() - 20 - gridTop));
    centreOn(&form, screen);
    return form.ShowModal();
}

// "Отмена" is the default button here, as the last of the three to be added.
TModalResult ConfirmWithGrid(const QString &sql, const QString &text)
{
    return ShowGridMessageForm(sql, text, QStringLiteral("Подтверждение"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
}

// A negative imageIndex means a button without a picture.
void InitDialogButton(TDialogButton &button, const QString &caption, int imageIndex, TModalResult modalResult)
{
    button.Caption = caption;
    button.ImageIndex = imageIndex;
    button.ModalResult = modalResult;
}

// Only the pointer is stored, so the list has to outlive the dialogs that use it. Null goes back
// to no default pictures.
void SetDefaultDialogImages(const TImageList *images)
{
    defaultDialogImages() = images;
}

// Shows caller-defined buttons under a text and an optional memo, and returns the modal result of
// the chosen one. The client size is computed by hand, because the buttons are positioned directly
// and not by a layout.
TModalResult ShowButtonsDialog(const QString &caption, const QString &text, const QStringList &lines,
                               const QList<TDialogButton> &buttons, int defaultIndex, const TImageList *images)
{
    // Checked first because the code below needs at least one button to focus. A default index out
    // of range, by contrast, quietly becomes 0.
    if (buttons.isEmpty())
        throw Exception(QStringLiteral("Не заданы кнопки диалога"));
    if (defaultIndex < 0 || defaultIndex >= buttons.size())
        defaultIndex = 0;
    if (!images)
        images = defaultDialogImages();

    xp::ModalForm form;
    form.setWindowTitle(caption);
    form.setSizeGripEnabled(true);
    const QFontMetrics fm(form.font());
    const QRect area = workArea();

    // All buttons share one width, that of the longest caption plus 44 and at least 75.
    int buttonWidth = 75;
    for (const TDialogButton &b : buttons)
        buttonWidth = std::max(buttonWidth, fm.horizontalAdvance(b.Caption) + 44);
    const int count = int(buttons.size());
    // The button row sets the minimum, and a longer text widens the window up to 80 short of the
    // work area. Two buttons of 75 need 2 * 75 + 8 + 16 = 174; a text 300 wide raises that to 316.
    const int clientWidth = std::max(count * buttonWidth + (count - 1) * 8 + 16,
                                     std::min(fm.horizontalAdvance(text) + 16, area.width() - 80));

    auto *layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int textPart = 0;
    if (!text.isEmpty()) {
        auto *label = new QLabel(text, &form);
        label->setObjectName(QStringLiteral("TextLabel"));
        label->setWordWrap(true);
        label->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(label);
        // The margins are inside the label: its height is the text part.
        textPart = label->heightForWidth(clientWidth);
    }
    int memoPart = 0;
    if (!lines.isEmpty()) {
        auto *holder = new QWidget(&form);
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(8, 8, 8, 8);
        auto *memo = new QPlainTextEdit(holder);
        memo->setObjectName(QStringLiteral("Memo"));
        memo->setReadOnly(true);
        // Keeps the keyboard on the buttons: the memo cannot take the focus by click or Tab.
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        hl->addWidget(memo);
        layout->addWidget(holder, 1);
        // The starting height reserved for the memo with its margins. The holder has the stretch,
        // so it gains the height when the user enlarges the window.
        memoPart = 76;
    } else {
        // Takes up the spare height in place of the memo, which keeps the button panel at the
        // bottom.
        layout->addStretch(1);
    }

    auto *panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    // Room for a button of 28 with 8 above and below. The same 44 is added to clientHeight further
    // down, so change both together.
    panel->setFixedHeight(44);
    layout->addWidget(panel);
    QList<QPushButton *> made;
    for (int i = 0; i < count; ++i) {
        const TDialogButton &db = buttons.at(i);
        QPushButton *b = form.addButton(panel, db.Caption, db.ModalResult);
        b->setGeometry(8 + i * (buttonWidth + 8), 8, buttonWidth, 28);
        if (db.ModalResult == mrCancel)
            form.setCancelButton(b);
        // Without a list, or with an index outside it, the button simply has no icon.
        if (images && db.ImageIndex >= 0 && db.ImageIndex < images->Count())
            b->setIcon(QIcon(images->Image(db.ImageIndex)));
        made.append(b);
    }
    const int clientHeight = textPart + memoPart + 44;
    // The minimum equals the opening size, so the size grip can only enlarge the window and the
    // hand-placed buttons stay visible.
    form.setMinimumSize(clientWidth, clientHeight);
    form.setClientSize(clientWidth, clientHeight);
    centreOn(&form, area);
    form.setDefaultButton(made.at(defaultIndex));
    made.at(defaultIndex)->setFocus();
    return form.ShowModal();
}

// Item i is tied to bit i of checkedBits: a value of 5 ticks items 0 and 2. After a cancel the
// value is unchanged.
bool InputCheckList(const QString &caption, const QStringList &items, qint32 &checkedBits)
{
    xp::ModalForm form;
    form.setWindowTitle(caption);
    auto *list = new QListWidget(&form);
    list->setObjectName(QStringLiteral("CheckList"));
    for (int i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A shift by 32 or more is undefined, so items from 32 on start clear, and the loop that
        // collects the result skips them. The unsigned casts keep bit 31, the sign bit, usable.
        const bool on = i < 32 && (quint32(checkedBits) & (1u << i));
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    ButtonPanel p = makeButtonPanel(form, QStringLiteral("OK"));
    int longest = 0;
    for (const QString &s : items)
        longest = std::max(longest, byteLength(s));
    const QFontMetrics fm(list->font());
    // An empty list has no row to measure, so the font height stands in.
    const int itemHeight = items.isEmpty() ? fm.height() : std::max(list->sizeHintForRow(0), fm.height());
    // An estimate, not a measurement: the width of "w" times the longest item in bytes, plus 32
    // for the check box and the frame.
    const int clientWidth = fm.horizontalAdvance(QLatin1Char('w')) * longest + 32;
    const int panelHeight = p.panel->height();
    const int clientHeight = panelHeight + int(items.size()) * itemHeight + 12;
    form.setClientSize(clientWidth, clientHeight);
    list->setGeometry(0, 0, clientWidth, clientHeight - panelHeight);
    placeButtonPanel(p, clientHeight - panelHeight, clientWidth);
    form.anchor(list, xp::Anchor::Left | xp::Anchor::Top | xp::Anchor::Right | xp::Anchor::Bottom);
    centreOn(&form, screenRect());
    if (form.ShowModal() != mrOk)
        return false;
    // Built from zero, so bits without an item are dropped: with three items, an incoming 10 left
    // as it is returns as 2.
    quint32 bits = 0;
    for (int i = 0; i < list->count() && i < 32; ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            bits |= 1u << i;
    checkedBits = qint32(bits);
    return true;
}

// Returns the chosen index, or -1 when the list is empty or the user cancels.
int InputComboIndex(const QString &caption, const QString &prompt, const QStringList &strings, int defaultIndex)
{
    if (strings.isEmpty())
        return -1;
    // Only an index past the end is reset. A negative one goes through and opens the combo with
    // nothing selected, so OK can return -1 as well.
    if (defaultIndex >= strings.size())
        defaultIndex = 0;

    xp::ModalForm form;
    form.setWindowTitle(caption);
    int length = byteLength(caption) + 1;
    for (const QString &s : strings)
        length = std::max(length, byteLength(s));
    // Text is counted at 6 pixels a byte and capped at 100 bytes, so the width stays between 200
    // and 100 * 6 + 57 = 657.
    length = std::min(length, 100);
    const int clientWidth = std::max(length * 6 + 25 + 32, 200);

    auto *promptPanel = new QWidget(&form);
    auto *label = new QLabel(prompt, promptPanel);
    label->setObjectName(QStringLiteral("PromptLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    const int lineCount = prompt.isEmpty() ? 0 : int(prompt.count(QLatin1Char('\n'))) + 1;
    // Allows 21 per line and takes the larger of the explicit lines and the full 80-character
    // pieces. A prompt of 200 characters without a line break gets 2 * 21 = 42, and an empty one
    // gets no height.
    const int promptHeight = 21 * std::max(int(prompt.size()) / 80, lineCount);
    promptPanel->setGeometry(0, 0, clientWidth, promptHeight);
    label->setGeometry(0, 0, clientWidth, promptHeight);

    auto *combo = new QComboBox(&form);
    combo->setObjectName(QStringLiteral("ComboBox"));
    combo->setEditable(false);
    combo->addItems(strings);
    combo->setCurrentIndex(defaultIndex);

    ButtonPanel p = makeButtonPanel(form, QStringLiteral("OK"));
    const int panelHeight = p.panel->height();
    const int clientHeight = promptHeight + panelHeight + 32;
    form.setClientSize(clientWidth, clientHeight);
    // Centres the combo vertically in the strip of 32 between the prompt and the button panel.
    combo->setGeometry(4, promptHeight + (32 - combo->sizeHint().height()) / 2, clientWidth - 8,
                       combo->sizeHint().height());
    placeButtonPanel(p, clientHeight - panelHeight, clientWidth);
    centreOn(&form, screenRect());
    if (form.ShowModal() != mrOk)
        return -1;
    return combo->currentIndex();
}

// A cancel returns defaultText, so the caller cannot tell it from an OK on the unchanged text.
QString InputText(const QString &caption, const QString &prompt, const QString &defaultText)
{
    // Over the window that asks, at the size it shows with: the dialog class
    // would place it before its layout is done, off centre on a real display.
    QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : xp::mainWindow();
    QInputDialog box(over);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    // Has to come before placeOverWindow, which needs the final size to place the box.
    box.adjustSize();
    xp::placeOverWindow(&box, over);
    if (box.exec() != QDialog::Accepted)
        return defaultText;
    return box.textValue();
}

// Rounds range / steps to a step of the form 1 or 5 times a power of ten. The loops bring x into
// 0.5 to 5 while b keeps the scale. A range of 100 in 8 steps gives 12.5, which becomes x 1.25 and
// b 10, so the step is 10. A range of 40 gives 5, which becomes x 0.5 and b 10; 0.5 rounds to the
// even 0, so the step is 5.
double NiceIncrement(double range, int steps)
{
    double x = steps != 0 ? range / steps : 0;
    // Written as a negation so that NaN is caught along with zero and negative values. An infinite
    // x would never leave the first loop below.
    if (!(x > 0) || !std::isfinite(x))
        return 1;
    double b = 1;
    while (x > 1) {
        x /= 10;
        b *= 10;
    }
    while (x < 0.5) {
        x *= 10;
        b /= 10;
    }
    return std::nearbyint(x) == 1 ? b : b / 2;
}

// Edits one number in a spin box and writes value only on OK. An increment of 0 asks for a step
// worked out from the range.
bool InputFloat(const QString &caption, const QString &prompt, double minValue, double maxValue, double increment,
                double &value)
{
    xp::ModalForm form;
    form.setWindowTitle(caption);
    auto *label = new QLabel(prompt, &form);
    label->setObjectName(QStringLiteral("PromptLabel"));
    auto *spin = new QDoubleSpinBox(&form);
    spin->setObjectName(QStringLiteral("SpinEdit"));
    const double step = increment == 0 ? NiceIncrement(maxValue - minValue, 8) : increment;
    // Enough decimals to show the step.
    int decimals = 2;
    // Adds decimals until the step is a whole number at that scale, with a tolerance for binary
    // fractions: 0.125 gives 12.5 at two decimals and 125 at three, so three are used. A step such
    // as 1/3 never fits and stops at 8.
    while (decimals < 8 && std::fabs(step * std::pow(10.0, decimals) - std::nearbyint(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    // Must precede the range and the value, because the spin box rounds both to its current number
    // of decimals. The value is also clamped to the range, so an OK without editing may still
    // change it.
    spin->setDecimals(decimals);
    spin->setRange(minValue, maxValue);
    spin->setSingleStep(step);
    spin->setValue(value);

    constexpr int margin = 8;
    label->adjustSize();
    const int spinWidth = std::max(spin->sizeHint().width(), 100);
    const int rowHeight = std::max(label->height(), spin->sizeHint().height());
    ButtonPanel p = makeButtonPanel(form, QStringLiteral("OK"));
    const int clientWidth = std::max(margin * 3 + label->width() + spinWidth, 200);
    label->move(margin, margin + (rowHeight - label->height()) / 2);
    spin->setGeometry(margin * 2 + label->width(), margin, spinWidth, spin->sizeHint().height());
    const int clientHeight = margin + rowHeight + margin + p.panel->height();
    form.setClientSize(clientWidth, clientHeight);
    placeButtonPanel(p, margin + rowHeight + margin, clientWidth);
    centreOn(&form, screenRect());
    if (form.ShowModal() != mrOk)
        return false;
    value = spin->value();
    return true;
}

namespace xp {

// The two lists run in parallel: index i is the same field in both, so always append to them
// together.
void TFieldsFormData::AddField(const QString &caption, QWidget *edit)
{
    m_captions.append(caption);
    m_edits.append(edit);
}

// Anything that is not a QLineEdit is cast to QPlainTextEdit without a check, so register no other
// kind of editor.
QString TFieldsFormData::Value(int i) const
{
    QWidget *edit = m_edits.at(i);
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        return line->text();
    return static_cast<QPlainTextEdit *>(edit)->toPlainText();
}

// Stops at the first empty field, names it in a warning, focuses it and leaves the form open. Only
// when every field has text does it set mrOk. Spaces count as text.
void TFieldsFormData::CheckFilled()
{
    for (int i = 0; i < Count(); ++i)
        if (Value(i).isEmpty()) {
            ShowWarning(QStringLiteral("Заполните ") + m_captions.at(i));
            m_edits.at(i)->setFocus();
            return;
        }
    m_form->setModalResult(mrOk);
}

} // namespace xp

namespace {

// The fields dialog and the memo dialog differ in the editor and the
// button places only.
template <typename Data, typename Editor>
bool inputFieldsDialog(const QString &caption, const QStringList &captions, QStringList &values, bool memos)
{
    // Without captions there would be no editor to focus below, so the dialog is not shown.
    if (captions.isEmpty())
        return false;
    xp::ModalForm form;
    form.setWindowTitle(caption);
    Data data(&form);
    int longest = 0;
    int y = 4;
    QList<QLabel *> labels;
    for (const QString &c : captions) {
        longest = std::max(longest, byteLength(c));
        auto *label = new QLabel(c, &form);
        label->adjustSize();
        label->move(4, y + 4);
        labels.append(label);
        auto *editor = new Editor(&form);
        label->setBuddy(editor);
        if (memos) {
            editor->setGeometry(4, y + 4 + label->height(), 800, 200);
            y += label->height() + editor->height() + 4;
        } else {
            // Provisional, since longest may still grow with later captions. Captions of 5 and 10
            // bytes put the first editor at 12 + 35 = 47 and the second at 82.
            editor->setGeometry(12 + 7 * longest, y, 300, editor->sizeHint().height());
            y += editor->height() + 4;
        }
        data.Add(c, editor);
    }
    // Now that the longest caption is known, the line editors are aligned in one column, in that
    // example at 82.
    if (!memos)
        for (int i = 0; i < data.Count(); ++i)
            data.Editor(i)->move(12 + 7 * longest, data.Editor(i)->y());

    // Has mrNone so that the click does not close the form by itself; the handler connected below
    // decides.
    QPushButton *ok = form.addButton(&form, QStringLiteral("ОК"), mrNone);
    QPushButton *cancel = form.addButton(&form, QStringLiteral("Отмена"), mrCancel);
    ok->resize(ok->sizeHint());
    cancel->resize(cancel->sizeHint());
    // Cancel is also the default: Enter in an edit cancels.
    form.setCancelButton(cancel);
    form.setDefaultButton(cancel);
    ok->setAutoDefault(false);
    // The capture by reference holds because data lives until after ShowModal returns.
    QObject::connect(ok, &QPushButton::clicked, &form, [&data] { data.CheckFilled(); });
    int clientWidth;
    if (memos) {
        ok->move(700, y);
        cancel->move(800, y);
        clientWidth = 900;
    } else {
        // Lines up the right edge of Cancel with that of the editors, 12 + 7 * longest + 300. The
        // client area ends 4 further on.
        cancel->move(7 * longest + 312 - cancel->width(), y);
        ok->move(cancel->x() - 4 - ok->width(), y);
        clientWidth = 7 * longest + 316;
    }
    form.setClientSize(clientWidth, ok->height() + y + 4);
    centreOn(&form, screenRect());
    data.Editor(0)->setFocus();
    if (form.ShowModal() != mrOk)
        return false;
    // values is output only: what it held on entry is not shown in the editors. On OK it gets one
    // text per caption, in the same order.
    values.clear();
    for (int i = 0; i < data.Count(); ++i)
        values.append(data.Value(i));
    return true;
}

// The shared layout of the confirmation, line-and-memo and date dialogs:
// a margin of 16, "Подтвердить" and "Отмена" under the last editor, each
// centred in one half and anchored to the bottom.
struct ConfirmLayout
{
    QPushButton *ok;
    QPushButton *cancel;
};

// Adds the two buttons and sets the form's client size. belowY is the bottom edge of the last
// editor, topHeight the height of the label or line edit above it.
ConfirmLayout confirmButtons(xp::ModalForm &form, int belowY, int buttonGap, int topHeight, int editorHeight,
                             int editorWidth)
{
    constexpr int m = 16;
    QPushButton *ok = form.addButton(&form, QStringLiteral("Подтвердить"), mrOk);
    QPushButton *cancel = form.addButton(&form, QStringLiteral("Отмена"), mrCancel);
    ok->resize(ok->sizeHint().width() + 10, ok->sizeHint().height());
    cancel->resize(cancel->sizeHint());
    form.setDefaultButton(ok);
    form.setCancelButton(cancel);
    // Wide enough that each button fits its half (the date editor is narrow).
    const int clientWidth = std::max(3 * m + editorWidth, 2 * (std::max(ok->width(), cancel->width()) + m));
    // The five margins are those above, between and below the rows. buttonGap has to fit this sum:
    // dialogs starting at one margin pass two, and InputLineAndMemo, which starts at two, passes
    // one. Either way 16 remain under the buttons.
    const int clientHeight = 5 * m + topHeight + editorHeight + ok->height();
    form.setClientSize(clientWidth, clientHeight);
    const int y = belowY + buttonGap;
    const int half = clientWidth / 2;
    ok->move((half - ok->width()) / 2, y);
    cancel->move(half + (half - cancel->width()) / 2, y);
    form.anchor(ok, xp::Anchor::Left | xp::Anchor::Bottom);
    form.anchor(cancel, xp::Anchor::Left | xp::Anchor::Bottom);
    return {ok, cancel};
}

} // namespace

bool InputFields(const QString &caption, const QStringList &captions, QStringList &values)
{
    return inputFieldsDialog<xp::TStringsFormData, QLineEdit>(caption, captions, values, false);
}

bool InputMemoText(const QString &caption, const QStringList &captions, QStringList &values)
{
    return inputFieldsDialog<xp::TTextFormData, QPlainTextEdit>(caption, captions, values, true);
}

// A cancel clears text instead of leaving it, so an empty result may also be a confirmed empty
// memo. The memo is filled from initialText, not from what text held before.
void ConfirmMemoText(QString &text, const QString &caption, const QString &label, const QString &initialText)
{
    constexpr int m = 16;
    xp::ModalForm form;
    setDialogCaption(form, caption);
    QLabel *l = promptLabel(form, label, m);
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setPlainText(initialText);
    memo->setGeometry(2 * m, l->y() + l->height() + m, 800, 600);
    confirmButtons(form, memo->y() + memo->height(), 2 * m, l->height(), memo->height(), memo->width());
    form.anchor(memo, xp::Anchor::Left | xp::Anchor::Top | xp::Anchor::Right | xp::Anchor::Bottom);
    centreOn(&form, screenRect());
    memo->setFocus();
    text = form.ShowModal() == mrOk ? memo->toPlainText() : QString();
}

// Both arguments are filled into the editors and written back only for mrOk.
TModalResult InputLineAndMemo(const QString &caption, QString &line, QStringList &lines)
{
    constexpr int m = 16;
    xp::ModalForm form;
    setDialogCaption(form, caption);
    auto *edit = new QLineEdit(line, &form);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setGeometry(2 * m, 2 * m, 800, edit->sizeHint().height());
    auto *memo = new QPlainTextEdit(&form);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setGeometry(2 * m, edit->y() + edit->height() + m, edit->width(), 600);
    confirmButtons(form, memo->y() + memo->height(), m, edit->height(), memo->height(), memo->width());
    form.anchor(edit, xp::Anchor::Left | xp::Anchor::Top | xp::Anchor::Right);
    form.anchor(memo, xp::Anchor::Left | xp::Anchor::Top | xp::Anchor::Right | xp::Anchor::Bottom);
    centreOn(&form, screenRect());
    edit->setFocus();
    const TModalResult result = form.ShowModal();
    if (result == mrOk) {
        line = edit->text();
        lines.clear();
        const QString t = memo->toPlainText();
        // Splitting an empty string would give a list with one empty line, so an empty memo is
        // left as an empty list. A line break at the end does add an empty last item.
        if (!t.isEmpty())
            lines = t.split(QLatin1Char('\n'));
    }
    return result;
}

// Returns 0 on cancel, and a default of 0 or less opens the edit empty.
TDateTime InputDate(const QString &caption, const QString &label, TDateTime defaultDate)
{
    constexpr int m = 16;
    xp::ModalForm form;
    setDialogCaption(form, caption);
    QLabel *l = promptLabel(form, label, m);
    auto *edit = new TcxRxDateEdit(&form);
    edit->setObjectName(QStringLiteral("DateEdit"));
    edit->setDate(defaultDate > 0 ? xp::daysToDate(defaultDate) : QDate());
    edit->setGeometry(2 * m, l->y() + l->height() + m, 125, 21);
    confirmButtons(form, edit->y() + edit->height(), 2 * m, l->height(), edit->height(), edit->width());
    // Set after confirmButtons has sized the form, so the opening size becomes the smallest one.
    form.setMinimumSize(form.size());
    centreOn(&form, screenRect());
    edit->setFocus();
    if (form.ShowModal() != mrOk)
        return 0;
    return xp::dateToDays(edit->Date());
}

namespace {

// The picture, scaled proportionally and centred in the label.
class PictureLabel : public QLabel
{
public:
    PictureLabel(const QPixmap &picture, QWidget *parent) : QLabel(parent), m_picture(picture)
    {
        setAlignment(Qt::AlignCenter);
        // A label showing a pixmap otherwise asks for at least the pixmap's size, and the window
        // could not be made smaller than the picture.
        setMinimumSize(1, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Scales from the stored original each time, so repeated resizing does not wear the
        // picture down. A 400 x 200 picture in a 200 x 200 label is drawn 200 x 100.
        if (!m_picture.isNull())
            setPixmap(m_picture.scaled(event->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap m_picture;
};

} // namespace

// Reads from the stream's current position to its end, so the caller must position it at the
// picture first.
void ShowImageForm(const QString &caption, TStream &pictureStream, QWidget *owner)
{
    QByteArray bytes;
    const qint64 left = pictureStream.Size() - pictureStream.Position();
    if (left > 0) {
        bytes.resize(left);
        // Cuts the buffer to what was really read, so no unfilled bytes reach the decoder.
        bytes.resize(pictureStream.Read(bytes.data(), left));
    }
    QImage image;
    // The format is detected from the bytes. Data that cannot be decoded leaves a null image, and
    // the form opens with an empty label.
    image.loadFromData(bytes);
    const QPixmap picture = QPixmap::fromImage(image);

    xp::ModalForm form(owner);
    setDialogCaption(form, caption);
    auto *layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new PictureLabel(picture, &form);
    label->setObjectName(QStringLiteral("Image"));
    layout->addWidget(label);
    const QRect screen = screenRect();
    // The picture's size plus 4, limited to the screen less a margin. A 3000 x 800 picture on a
    // 1920 x 1080 screen gets 1904 x 804, and the label scales it down to fit.
    form.setClientSize(std::min(picture.width() + 4, screen.width() - 16),
                       std::min(picture.height() + 4, screen.height() - 32));
    centreOn(&form, screen);
    form.ShowModal();
}
