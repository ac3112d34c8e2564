/*
 * Lets the user change a person's name and records the former one in name_change_history.
 * ExecuteFIOChange builds the form, has Prepare fill the editors and the history grid, shows it
 * modally and copies the new name out only after mrOk. The OK click checks the input, inserts the
 * history row and then closes the form. The people table is only read here, so storing the new
 * name is left to the caller. Prepare has to run before the form is shown, because the comparison
 * and the insert both rely on the person key and former name it sets.
 */
#include "fiochangeformunit.h"

#include "AdvGlowButton.h"
#include "AdvStringGrid.h"
#include "Format.h"
#include "cxeditors.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"
#include "Clock.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFIOChangeForm::TFIOChangeForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    // The base is constructed with TDeferredCreate and FinishCreate is called last, once the child
    // widgets and connections exist; add new widgets above that call.
    setObjectName(QStringLiteral("FIOChangeForm"));
    setWindowTitle(QStringLiteral("Изменение"));
    UnitName = QStringLiteral("fiochangeformunit");
    auto *v = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    const auto text = [this](const char *Name) {
        auto *e = new TcxTextEdit(ClientArea());
        e->setObjectName(QString::fromLatin1(Name));
        // The limit of 100 characters holds for the reason as well as the name parts, since one
        // lambda makes all four editors.
        e->setMaxLength(100);
        return e;
    };
    edtLastName = text("edtLastName");
    edtFirstName = text("edtFirstName");
    edtPatronymic = text("edtPatronymic");
    edtReason = text("edtReason");
    cbPatronymic = new TcxCheckBox(ClientArea());
    cbPatronymic->setObjectName(QStringLiteral("cbPatronymic"));
    cbPatronymic->setText(QStringLiteral("Отчество"));
    edtDate = new TcxDateEdit(ClientArea());
    edtDate->setObjectName(QStringLiteral("edtDate"));
    grid->addWidget(new QLabel(QStringLiteral("Фамилия"), ClientArea()), 0, 0);
    grid->addWidget(edtLastName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Имя"), ClientArea()), 1, 0);
    grid->addWidget(edtFirstName, 1, 1);
    grid->addWidget(cbPatronymic, 2, 0);
    grid->addWidget(edtPatronymic, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Дата изменения"), ClientArea()), 3, 0);
    grid->addWidget(edtDate, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Основание изменения"), ClientArea()), 4, 0);
    grid->addWidget(edtReason, 4, 1);
    v->addLayout(grid);
    History = new TAdvStringGrid(ClientArea());
    History->setObjectName(QStringLiteral("History"));
    History->setColCount(5);
    History->setRowCount(2);
    History->setFixedRows(1);
    // The caption order is the column order LoadHistory writes to: 0 date, 1 reason, 2 to 4 the
    // former name.
    const QStringList captions{QStringLiteral("Дата изменения"), QStringLiteral("Основание изменения"),
                               QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество")};
    for (int c = 0; c < captions.size(); ++c)
        History->setCells(c, 0, captions.at(c));
    v->addWidget(History, 1);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    OKButton = new TAdvGlowButton(ClientArea());
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setText(QStringLiteral("Изменить"));
    CancekButton = new TAdvGlowButton(ClientArea());
    CancekButton->setObjectName(QStringLiteral("CancekButton"));
    CancekButton->setText(QStringLiteral("Отмена"));
    CancekButton->setProperty("cancel", true);
    CancekButton->setAutoDefault(false);
    h->addWidget(OKButton);
    h->addWidget(CancekButton);
    v->addLayout(h);
    // QCheckBox::clicked fires on user clicks but not on setChecked, so Prepare has to set the
    // enabled state of edtPatronymic itself.
    connect(cbPatronymic, &QCheckBox::clicked, this,
            [this] { Guard(QStringLiteral("cbPatronymicClick"), [this] { cbPatronymicClick(); }); });
    connect(OKButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("OKButtonClick"), [this] { OKButtonClick(); }); });
    connect(CancekButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(620, 420);
    FinishCreate();
}

TFIOChangeForm::~TFIOChangeForm() = default;

void TFIOChangeForm::Prepare(qint32 PersonKey, const std::optional<TFIOCurrentName> &Current)
{
    PersonId = PersonKey;
    // A name passed in takes precedence over the stored one, so a change not yet saved is compared
    // with what the personal file holds. Fields are copied by name because the struct keeps the
    // patronymic before the first name.
    if (Current) {
        OldLastName = Current->LastName;
        OldFirstName = Current->FirstName;
        OldPatronymic = Current->Patronymic;
    } else {
        const auto q = dataModule().CreateDataSetFromSQL(
            QStringLiteral("select lastname,firstname,patronymic from people where mid=") + QString::number(PersonKey));
        // If people has no row for the key, the former name keeps its earlier value, which is
        // empty on a new form.
        if (!q->Eof()) {
            OldLastName = q->Fields()[0]->AsString();
            OldFirstName = q->Fields()[1]->AsString();
            OldPatronymic = q->Fields()[2]->AsString();
        }
    }
    // Describes the former name and goes into the history row. Later clicks on the check box do
    // not alter it.
    HasPatronymic = !OldPatronymic.isEmpty();
    edtLastName->setText(OldLastName);
    edtFirstName->setText(OldFirstName);
    edtPatronymic->setText(OldPatronymic);
    cbPatronymic->setChecked(HasPatronymic);
    edtPatronymic->setEnabled(HasPatronymic);
    edtReason->clear();
    edtDate->setDate(xp::today());
    LoadHistory();
}

void TFIOChangeForm::LoadHistory()
{
    // The same statement is used twice: wrapped as a subquery to count the rows, then run to read
    // them. The count comes first because the grid must have its size before the cells are filled.
    const QString sql = xp::format(
        QStringLiteral("select * from name_change_history where mid=%d order by change_date desc"), {PersonId});
    QVariant count;
    dataModule().GetValueFromSQLDef(count, xp::format(QStringLiteral("select count(*) from (%s) t"), {sql}),
                                    QVariant(0));
    const int rows = count.toInt();
    // One caption row and at least one data row: 0 records give 2 rows, 3 records give 4.
    History->setRowCount(1 + qMax(rows, 1));
    // Blanks the first data row, which stays visible when the person has no history and the method
    // returns below.
    for (int c = 0; c < History->ColCount(); ++c)
        History->setCells(c, 1, QString());
    if (rows == 0)
        return;
    const auto q = dataModule().CreateDataSetFromSQL(sql);
    int row = 1;
    // The RowCount bound keeps the writes inside the grid even if records were added between the
    // count and this query.
    for (q->First(); !q->Eof() && row < History->RowCount(); q->Next(), ++row) {
        const TField *date = q->FieldByName(u"change_date");
        History->setCells(0, row, date->IsNull() ? QString() : date->AsDateTime().date().toString(QStringLiteral("dd.MM.yyyy")));
        History->setCells(1, row, q->FieldByName(u"reason")->AsString());
        History->setCells(2, row, q->FieldByName(u"lastname")->AsString());
        History->setCells(3, row, q->FieldByName(u"firstname")->AsString());
        History->setCells(4, row, q->FieldByName(u"patronymic")->AsString());
    }
}

void TFIOChangeForm::cbPatronymicClick()
{
    edtPatronymic->setEnabled(cbPatronymic->isChecked());
    // Clearing the text makes removal of a patronymic count as a change in OKButtonClick. Ticking
    // the box again does not bring the old text back.
    if (!cbPatronymic->isChecked())
        edtPatronymic->clear();
}

void TFIOChangeForm::OKButtonClick()
{
    // This test comes first so that an untouched form reports that nothing changed instead of
    // asking for a reason. Each refusal returns without a modal result, so the form stays open for
    // correction.
    if (edtLastName->text() == OldLastName && edtFirstName->text() == OldFirstName
        && edtPatronymic->text() == OldPatronymic) {
        ShowInformation(QStringLiteral("Изменения отсутствуют"));
        return;
    }
    if (edtLastName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("введите фамилию"));
        edtLastName->setFocus();
        return;
    }
    if (edtFirstName->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Введите имя"));
        edtFirstName->setFocus();
        return;
    }
    // An empty patronymic is accepted only while the box is unticked.
    if (cbPatronymic->isChecked() && edtPatronymic->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Введите отчество"));
        edtPatronymic->setFocus();
        return;
    }
    if (edtReason->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Введите основание изменения"));
        edtReason->setFocus();
        return;
    }
    // An empty or invalid date falls back to today, so the history row gets a date in either case.
    const QDate date = edtDate->Date().isValid() ? edtDate->Date() : xp::today();
    QVariant id;
    // The row holds the name before the change, taken from the Old fields and not from the
    // editors. "returning id" hands back the new key in the same statement.
    dataModule().GetValueFromSQL(
        id, xp::format(QStringLiteral("INSERT INTO name_change_history(mid,change_date,reason,lastname,firstname,"
                                      "patronymic,haspatronymic) values (%d,%s,%s, %s,%s,%s, %s) returning id; "),
                       {PersonId, SqlDateLiteral(date), SqlStringLiteral(edtReason->text()),
                        SqlStringLiteral(OldLastName), SqlStringLiteral(OldFirstName), SqlStringLiteral(OldPatronymic),
                        QString::fromLatin1(HasPatronymic ? "'true'" : "'false'")}));
    HistoryId = id.toInt();
    SetModalResult(mrOk);
}

bool ExecuteFIOChange(qint32 PersonId, qint32 &HistoryId, QString &LastName, QString &FirstName, QString &Patronymic,
                      const std::optional<TFIOCurrentName> &Current)
{
    TFIOChangeForm form;
    form.Prepare(PersonId, Current);
    if (form.ShowModal() != mrOk)
        return false;
    // The editors are read while the form still exists on the stack. After a cancel the out
    // parameters are left untouched.
    HistoryId = form.HistoryId;
    LastName = form.edtLastName->text();
    FirstName = form.edtFirstName->text();
    Patronymic = form.cbPatronymic->isChecked() ? form.edtPatronymic->text() : QString();
    return true;
}
