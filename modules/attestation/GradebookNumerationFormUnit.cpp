/*
 * Numbers the record books of the people listed in gradebook_numeration, starting at the row
 * selected in the grid. UpdateLengths() keeps the total and constant lengths in step with the
 * controls, ParseFirstNumber() splits the typed number by them, and CheckButtonClick() writes the
 * resulting numbers into the table and reloads the grid. The save button writes nothing itself: it
 * sets FSaved and closes, and the opener reads that flag through the Accepted property. So the
 * numbers must have been put in the table by the check button before saving.
 */
#include "GradebookNumerationFormUnit.h"

#include "AdvGlowButton.h"
#include "DBGridEh.h"
#include "MemTable.h"
#include "ModuleSql.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

TGradebookNumerationForm::TGradebookNumerationForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    buildUi();
    FinishLookCreate();
}

TGradebookNumerationForm::~TGradebookNumerationForm() = default;

void TGradebookNumerationForm::buildUi()
{
    setObjectName(QStringLiteral("GradebookNumerationForm"));
    UnitName = QStringLiteral("GradebookNumerationFormUnit");
    setWindowTitle(QStringLiteral("Формирование номеров зачетных книжек"));
    SetTableName(QStringLiteral("gradebook_numeration"));
    SetKeyField(QStringLiteral("mid"));
    // The opener fills the table and shows the form: its rows load on show.
    AutoRefresh = true;
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("SettingsPanel"));
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(8, 4, 8, 4);
    auto *first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("Введите первый № зачетной книжки"), panel));
    eFirstNumber = new QLineEdit(panel);
    eFirstNumber->setObjectName(QStringLiteral("eFirstNumber"));
    eFirstNumber->setMinimumWidth(160);
    first->addWidget(eFirstNumber);
    first->addStretch(1);
    v->addLayout(first);
    auto *lengths = new QHBoxLayout;
    lengths->addWidget(new QLabel(QStringLiteral("Сохранить первые "), panel));
    cbConstPartLength = new QComboBox(panel);
    cbConstPartLength->setObjectName(QStringLiteral("cbConstPartLength"));
    lengths->addWidget(cbConstPartLength);
    lengths->addWidget(new QLabel(QStringLiteral(" символов"), panel));
    lengths->addSpacing(16);
    lengths->addWidget(new QLabel(QStringLiteral("Длина номера (не более 15) "), panel));
    seMaxLen = new QSpinBox(panel);
    seMaxLen->setObjectName(QStringLiteral("seMaxLen"));
    // The range is wider than the 1 to 15 that is accepted; UpdateLengths() pulls other values
    // back, so 20 becomes 15 and 0 becomes 1.
    seMaxLen->setRange(0, 99);
    seMaxLen->setValue(15);
    lengths->addWidget(seMaxLen);
    lengths->addWidget(new QLabel(QStringLiteral(" символов"), panel));
    lengths->addStretch(1);
    v->addLayout(lengths);
    auto *actions = new QHBoxLayout;
    actions->addWidget(new QLabel(QStringLiteral("Выберите с какого личного дела начинать нумерацию"), panel));
    actions->addStretch(1);
    CheckButton = new QPushButton(QStringLiteral("Проверить"), panel);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), panel);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    for (QPushButton *b : {CheckButton, SaveButton}) {
        b->setAutoDefault(false);
        actions->addWidget(b);
    }
    v->addLayout(actions);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    CloseButton->setCaption(QStringLiteral("Отменить"));
    // The constant part starts as 9 of the 15 characters.
    for (int i = 0; i <= 15; ++i)
        cbConstPartLength->addItem(QString::number(i));
    // The items and this index are set before the signals are connected, so UpdateLengths() does
    // not run here. The values 15 and 9 match the initial FLength and FConstLength.
    cbConstPartLength->setCurrentIndex(9);

    connect(CheckButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CheckButtonClick"), [this] { CheckButtonClick(); }); });
    connect(SaveButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("SaveButtonClick"), [this] { SaveButtonClick(); }); });
    // Drops whatever the base connected to this button for this form, so that one click runs just
    // the handler below, which also resets FSaved.
    disconnect(CloseButton, &QPushButton::clicked, this, nullptr);
    connect(CloseButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButtonClick"), [this] { CloseButtonClick(); }); });
    connect(seMaxLen, &QSpinBox::valueChanged, this,
            [this] { Guard(QStringLiteral("seMaxLenChange"), [this] { UpdateLengths(); }); });
    connect(cbConstPartLength, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbConstPartLengthChange"), [this] { UpdateLengths(); }); });
}

void TGradebookNumerationForm::FormShow()
{
    // Rows come from the opener and are changed only by numbering, so the buttons for editing
    // records are hidden.
    for (QWidget *b : {static_cast<QWidget *>(AddButton), static_cast<QWidget *>(EditButton),
                       static_cast<QWidget *>(DeleteButton), static_cast<QWidget *>(CloneButton)})
        b->setVisible(false);
    TxpLookForm::FormShow();
    UpdateLengths();
}

void TGradebookNumerationForm::GetSQL(QString &SQL)
{
    // The left joins keep a person who has no personal file or group. CheckButtonClick() finds
    // columns by the captions given here: if the caption of the current number changed without it,
    // the question about replacing a number would no longer be asked.
    SQL = QStringLiteral("SELECT g.mid, xp_f_get_mid_fio(g.mid, 0) AS \"ФИО\", gn.name AS \"Группа\", pf.gradebook AS \"Текущий "
                         "номер\", g.gradebook_new AS \"Новый номер\" FROM gradebook_numeration g LEFT JOIN xp_personal_file pf "
                         "ON pf.mid = g.mid LEFT JOIN groupuser gu ON gu.mid = g.mid LEFT JOIN groupname gn ON gn.gid = gu.gid");
}

void TGradebookNumerationForm::Refresh()
{
    TxpLookForm::Refresh();
}

void TGradebookNumerationForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // Who numbers the record books is decided by the list that opens it.
    ReadOnly = false;
}

// Brings the length limit, the choices for the constant part and the input's maximum into
// agreement, then copies them to FLength and FConstLength, which the parsing and formatting use.
void TGradebookNumerationForm::UpdateLengths()
{
    int n = seMaxLen->value();
    n = n < 1 ? 1 : n > 15 ? 15 : n;
    if (n != seMaxLen->value()) {
        const QSignalBlocker block(seMaxLen);
        seMaxLen->setValue(n);
    }
    {
        // Clearing and refilling would fire the index handler, which is this method again; the
        // block prevents that.
        const QSignalBlocker block(cbConstPartLength);
        const int kept = cbConstPartLength->currentIndex();
        cbConstPartLength->clear();
        for (int i = 0; i <= n; ++i)
            cbConstPartLength->addItem(QString::number(i));
        // Keeps the chosen constant length if it still fits, else takes the whole length: with 9
        // chosen and the limit cut to 5, it becomes 5.
        cbConstPartLength->setCurrentIndex(kept >= 0 && kept <= n ? kept : n);
    }
    // QLineEdit cuts text that is already longer than the new maximum.
    eFirstNumber->setMaxLength(n);
    FLength = n;
    FConstLength = cbConstPartLength->currentIndex();
}

bool TGradebookNumerationForm::ParseFirstNumber()
{
    const QString first = eFirstNumber->text();
    const int variable = FLength - FConstLength;
    if (first.trimmed().isEmpty()) {
        ShowInformation(QStringLiteral("Введите начальный номер. "));
        return false;
    }
    if (first.size() > FLength) {
        ShowInformation(QStringLiteral("Длина введенного первого номера больше максимальной длины. "));
        return false;
    }
    if (first.size() < FConstLength) {
        ShowInformation(QStringLiteral("Длина введенного первого номера меньше количества сохраняемых символов. "));
        return false;
    }
    // At most nine digits may vary, so with a total length of 15 the constant part needs at least
    // 6 characters.
    if (variable >= 10) {
        ShowInformation(QStringLiteral("Переменная часть не должна быть более 9 символов. "));
        return false;
    }
    FConstPart = first.left(FConstLength);
    // With lengths 15 and 9, "123456789000001" gives the constant part "123456789" and the first
    // number 1. An empty variable part fails the conversion, so a constant part as long as the
    // whole number is refused here.
    const QString text = first.mid(FConstLength, variable);
    bool ok = false;
    FFirst = text.toLongLong(&ok);
    if (!ok) {
        ShowInformation(QStringLiteral("Переменная часть ") + text + QStringLiteral(" не является числом."));
        return false;
    }
    return true;
}

// Pads with zeros on the left: for lengths 15 and 9, 5 becomes "000005" after the constant part.
// Padding does not cut, so a number with too many digits comes out longer than FLength;
// CheckButtonClick() tests for that beforehand.
QString TGradebookNumerationForm::NumberText(qint64 Running) const
{
    const int variable = FLength - FConstLength;
    return FConstPart + (variable > 0 ? QString::number(Running).rightJustified(variable, u'0') : QString());
}

void TGradebookNumerationForm::CheckButtonClick()
{
    if (!ParseFirstNumber())
        return;
    xp::MemTable *t = DataSource()->MemTable();
    if (!t || t->recordCount() == 0)
        return;
    const int midColumn = t->indexOfField(u"mid");
    const int nameColumn = DataSource()->IndexOfColumn(QStringLiteral("ФИО"));
    const int currentColumn = DataSource()->IndexOfColumn(QStringLiteral("Текущий номер"));
    const int start = DataGrid->currentRecord();
    if (start < 0 || midColumn < 0 || t->value(start, midColumn).isNull()) {
        ShowInformation(QStringLiteral("Выберите начальную строку"));
        return;
    }
    // Remembered by key because the reload below replaces the rows; LocateID() uses it to return
    // to the starting person.
    const qint32 startMid = t->value(start, midColumn).toInt();
    // The number the last row would get. With 5 rows, a start index of 2 and a first number of 98,
    // it is 98 + (5 - 3) = 100.
    const qint64 last = FFirst + (t->recordCount() - (start + 1));
    // Tested before any row is handled: with a total length of 5 and a constant part of 3, the 100
    // above needs 6 characters and the whole run is refused.
    if ((FConstPart + QString::number(last)).size() > FLength) {
        ShowInformation(QStringLiteral("Значение ") + FConstPart + NumberText(last).mid(FConstPart.size())
                        + QStringLiteral(" превысит ограничение по длине в ") + QString::number(FLength)
                        + QStringLiteral(" символа(ов) номера зачетной книжки."));
        return;
    }
    QStringList updates;
    qint64 running = FFirst;
    // Rows above the selected one keep what they have. The statements are only collected here, so
    // any answer but yes to a question below leaves the table untouched, including for rows
    // already confirmed.
    for (int r = start; r < t->recordCount(); ++r, ++running) {
        const QString current = currentColumn >= 0 ? t->text(r, currentColumn) : QString();
        if (currentColumn >= 0 && !t->value(r, currentColumn).isNull() && !current.trimmed().isEmpty()
            && ConfirmYesNoCancel((nameColumn >= 0 ? t->text(r, nameColumn) : QString()) + QStringLiteral(" уже имеет номер зачетной книжки. Установить новый "
                                                                          "номер? "))
                   != mrYes)
            return;
        updates << xp::format(QStringLiteral("UPDATE gradebook_numeration SET gradebook_new = %0:s WHERE mid = %1:d; "),
                              {SqlStringLiteral(NumberText(running)), t->value(r, midColumn).toInt()});
    }
    // All updates go to the database in one call, after the last question has been answered.
    dataModule().ExecuteSQL(updates.join(QString()));
    Refresh();
    DataSource()->LocateID(startMid);
}

void TGradebookNumerationForm::SaveButtonClick()
{
    FSaved = true;
    close();
}

void TGradebookNumerationForm::CloseButtonClick()
{
    // Cleared before the base closes the form, so that the opener does not take the numbers.
    FSaved = false;
    TxpLookForm::CloseButtonClick();
}
