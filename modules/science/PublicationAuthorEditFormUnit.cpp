/*
 * Runs a modal dialog that collects one author's details and leaves them in public fields for the
 * caller. The constructor builds the widgets and FormCreate loads the divisions; the caller then
 * picks SetupForAdd or SetupForEdit and calls ShowModal. The two setups differ in whether the
 * person is chosen from a list or fixed. Hours are checked at the key press, on leaving the field
 * and again at OK, which also fills the division, supervisor and hours results.
 */
#include "PublicationAuthorEditFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "SqlText.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpLookupFormUnit.h"
#include "xpMessageUnit.h"
#include "xpRecordFormControls.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Upper limit for the hours, applied by both edtHoursEditingDone and btnOKClick. The message in
// btnOKClick spells out the same number, so change them together.
constexpr int maxHours = 32767;

} // namespace

TPublicationAuthorEditForm::TPublicationAuthorEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    using namespace xp::record_form;
    setObjectName(QStringLiteral("PublicationAuthorEditForm"));
    setWindowTitle(QStringLiteral("Автор научной работы"));
    resize(560, 200);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(8, 8, 8, 8);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    int row = 0;
    auto *author = new QWidget(ClientArea());
    auto *authorRow = new QHBoxLayout(author);
    authorRow->setContentsMargins(0, 0, 0, 0);
    // The combo and the name label share one row; SetupForAdd and SetupForEdit each show one of
    // them and hide the other.
    cbAuthor = FixedListCombo(author, "cbAuthor");
    cbAuthor->setMinimumWidth(360);
    lblAuthorName = Label(author, "lblAuthorName", QString());
    authorRow->addWidget(cbAuthor, 1);
    authorRow->addWidget(lblAuthorName, 1);
    AddRow(grid, row, ClientArea(), QStringLiteral("Автор:"), author);
    cbDivision = FixedListCombo(ClientArea(), "cbDivision");
    cbDivision->setMinimumWidth(360);
    AddRow(grid, row, ClientArea(), QStringLiteral("Подразделение:"), cbDivision);
    auto *supervisor = new QWidget(ClientArea());
    auto *supervisorRow = new QHBoxLayout(supervisor);
    supervisorRow->setContentsMargins(0, 0, 0, 0);
    edtSupervisor = new TcxTextEdit(supervisor);
    edtSupervisor->setObjectName(QStringLiteral("edtSupervisor"));
    btnSupervisor = new TAdvGlowButton(supervisor);
    btnSupervisor->setObjectName(QStringLiteral("btnSupervisor"));
    btnSupervisor->setText(QStringLiteral("..."));
    btnSupervisor->setFixedWidth(28);
    btnSupervisor->setAutoDefault(false);
    supervisorRow->addWidget(edtSupervisor, 1);
    supervisorRow->addWidget(btnSupervisor);
    AddRow(grid, row, ClientArea(), QStringLiteral("Научный руководитель:"), supervisor);
    edtHours = new TcxTextEdit(ClientArea());
    edtHours->setObjectName(QStringLiteral("edtHours"));
    // Five characters are enough for 32767 but also admit 99999, so the range needs its own check.
    edtHours->setMaxLength(5);
    edtHours->setFixedWidth(80);
    // Lets eventFilter see key presses before the editor does.
    edtHours->installEventFilter(this);
    auto *hours = new QWidget(ClientArea());
    auto *hoursRow = new QHBoxLayout(hours);
    hoursRow->setContentsMargins(0, 0, 0, 0);
    hoursRow->addWidget(edtHours);
    hoursRow->addStretch(1);
    AddRow(grid, row, ClientArea(), QStringLiteral("Трудоемкость:"), hours);
    root->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnOK = new TAdvGlowButton(ClientArea());
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setText(QStringLiteral("OK"));
    btnOK->setAutoDefault(false);
    btnCancel = new TAdvGlowButton(ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setText(QStringLiteral("Отмена"));
    btnCancel->setAutoDefault(false);
    btnCancel->setProperty("cancel", true);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    root->addLayout(bottom);
    connect(btnOK, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnOKClick"), [this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(btnSupervisor, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("btnSupervisorButtonClick"), [this] { btnSupervisorButtonClick(); }); });
    connect(edtHours, &QLineEdit::editingFinished, this,
            [this] { Guard(QStringLiteral("edtHoursEditingDone"), [this] { edtHoursEditingDone(); }); });
    FinishCreate();
}

void TPublicationAuthorEditForm::FormCreate()
{
    TxpForm::FormCreate();
    // The srt column puts a blank row with id 0 first, so index 0 means no division and btnOKClick
    // can turn it into DivisionKey 0.
    dataModule().FillComboFromSQL(cbDivision,
                                  QStringLiteral("SELECT id, name FROM (  SELECT 0 as id, '' as name, 0 as srt   UNION ALL   "
                                                 "SELECT id, name, 1 as srt FROM vw_divisions ) t ORDER BY srt, name"),
                                  false, false);
    cbDivision->setCurrentIndex(0);
    AddMode = true;
    ExcludeList = QStringLiteral("0");
    Hours = -1;
}

void TPublicationAuthorEditForm::SetupForAdd(const QString &Exclude)
{
    AddMode = true;
    // Only keys reach the SQL.
    QStringList keys{QStringLiteral("0")};
    // Each part is parsed to a number and written out again, so anything but a positive number
    // drops out: "0,12, x,-3" gives "0,12". The leading 0 keeps the NOT IN list from being empty,
    // which would not be valid SQL.
    for (const QString &k : Exclude.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const qint64 key = k.trimmed().toLongLong(); key > 0)
            keys << QString::number(key);
    ExcludeList = keys.join(QLatin1Char(','));
    cbAuthor->setVisible(true);
    lblAuthorName->setVisible(false);
    dataModule().FillComboFromSQL(
        cbAuthor,
        QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 1) as fio FROM people p LEFT JOIN xp_personal_file pf ON pf.mid = "
                       "p.mid WHERE p.mid NOT IN (")
            + ExcludeList
            + QStringLiteral(")  AND (   p.mid IN (SELECT mid FROM students) OR    (pf.mid IS NOT NULL AND p.mid IN (SELECT mid "
                             "FROM teachers)) ) ORDER BY 2"),
        false, false);
    // Nobody is preselected, so btnOKClick refuses until the user picks a person.
    cbAuthor->setCurrentIndex(-1);
}

// Needs the division list from FormCreate to be in place already. The person cannot be changed in
// this mode: the key goes straight to PersonKey and btnOKClick leaves it alone.
void TPublicationAuthorEditForm::SetupForEdit(qint32 Mid, const QString &Name, qint32 DepId, const QString &SupervisorText,
                                              int HoursValue)
{
    AddMode = false;
    PersonKey = Mid;
    cbAuthor->setVisible(false);
    lblAuthorName->setVisible(true);
    lblAuthorName->setText(Name);
    // The blank row is selected first and stays when DepId is 0 or is not in the list; OK then
    // returns DivisionKey 0.
    cbDivision->setCurrentIndex(0);
    for (int i = 0; i < cbDivision->count(); ++i)
        if (GetComboKeyAt(cbDivision, i, -1) == DepId)
            cbDivision->setCurrentIndex(i);
    edtSupervisor->setText(SupervisorText);
    // A negative value means no hours and shows as an empty field, while 0 shows as "0".
    edtHours->setText(HoursValue < 0 ? QString() : QString::number(HoursValue));
}

// Puts the picked person's name, not the key, into the field, since the supervisor is kept as text
// that the user may also type. When SelectValues returns false, or the result is not a single
// positive number, the field stays as it was.
void TPublicationAuthorEditForm::btnSupervisorButtonClick()
{
    QString chosen;
    if (!SelectValues(QStringLiteral("SELECT p.mid, xp_f_get_mid_fio(p.mid, 1) as \"Научный руководитель\" FROM people p JOIN "
                                     "xp_personal_file pf ON pf.mid = p.mid   AND pf.workstatus IN ('Работает', 'Внешний "
                                     "совместитель') WHERE EXISTS (SELECT 1 FROM teachers t WHERE t.mid = p.mid) ORDER BY 2"),
                      QStringLiteral("people"), QStringLiteral("mid"), this, QVariant(), chosen, QString(), QString(), false,
                      false, 0, QString(), QString(), QString(), false, false))
        return;
    const qint64 key = chosen.trimmed().toLongLong();
    if (key <= 0)
        return;
    edtSupervisor->setText(xp::sqlText(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d, 1)"), {key})));
}

// Accepts digits and the backspace character, code 8. An empty string passes, as the loop finds
// nothing to refuse.
bool TPublicationAuthorEditForm::edtHoursKeyPress(const QString &Typed) const
{
    for (const QChar c : Typed)
        if (!c.isDigit() && c != QChar(8))
            return false;
    return true;
}

// Catches what the key filter does not see, such as pasted text: "abc" is cleared and "99999"
// becomes "32767". A negative number stays in the field and is refused at OK.
void TPublicationAuthorEditForm::edtHoursEditingDone()
{
    bool ok = false;
    const qint64 value = edtHours->text().trimmed().toLongLong(&ok);
    if (!ok)
        edtHours->clear();
    else if (value > maxHours)
        edtHours->setText(QString::number(maxHours));
}

// Returning true swallows the key press, so the editor does not receive the character. Only the
// first character decides whether the text counts as printable, so backspace goes on to the base
// class.
bool TPublicationAuthorEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edtHours && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        // Navigation and editing keys carry no text.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !edtHoursKeyPress(key->text()))
            return true;
    }
    return TxpForm::eventFilter(Watched, Event);
}

// Writes the result fields as it goes, so a refusal over the hours can leave the person, division
// and supervisor already changed. Callers must therefore read them only after mrOk.
void TPublicationAuthorEditForm::btnOKClick()
{
    if (AddMode) {
        // No selection gives key 0, so the one test below covers both an empty choice and an
        // unusable key.
        const qint64 key = cbAuthor->currentIndex() >= 0 ? GetSelectedKey(cbAuthor, 0) : 0;
        if (key <= 0) {
            cbAuthor->setFocus();
            ShowInformation(QStringLiteral("Выберите автора"));
            return;
        }
        PersonKey = qint32(key);
    }
    const qint64 division = cbDivision->currentIndex() >= 0 ? GetSelectedKey(cbDivision, 0) : 0;
    if (division > 0) {
        DivisionKey = qint32(division);
        DivisionName = cbDivision->currentText();
    } else {
        DivisionKey = 0;
        DivisionName.clear();
    }
    Supervisor = edtSupervisor->text().trimmed();
    const QString hours = edtHours->text().trimmed();
    // Blank hours are allowed and become -1, which keeps them apart from a real 0.
    if (hours.isEmpty()) {
        Hours = -1;
    } else {
        bool ok = false;
        const int value = hours.toInt(&ok);
        // The range is checked again because edtHoursEditingDone lets negative numbers through.
        if (!ok || value < 0 || value > maxHours) {
            edtHours->setFocus();
            ShowInformation(QStringLiteral("Трудоемкость должна быть целым числом от 0 до 32767"));
            return;
        }
        Hours = value;
    }
    SetModalResult(mrOk);
}
