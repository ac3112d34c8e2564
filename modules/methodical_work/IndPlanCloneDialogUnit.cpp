/*
 * Asks for the school year and staff position of a plan's copy and hands the pair back; the
 * copying itself is left to the caller. ShowIndPlanCloneDialog creates the dialog, has Prepare
 * fill the lists for the plan, and shows it modally. Button1Click checks the choice, stores it in
 * the dialog's fields and closes with mrOk, and only then are the fields read.
 */
#include "IndPlanCloneDialogUnit.h"

#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <memory>

TIndPlanCloneDialog::TIndPlanCloneDialog(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TIndPlanCloneDialog::buildUi()
{
    setObjectName(QStringLiteral("IndPlanCloneDialog"));
    setWindowTitle(QStringLiteral("Копирование индивидуального плана"));
    UnitName = QStringLiteral("IndPlanCloneDialogUnit");
    auto *grid = new QGridLayout(ClientArea());
    lblFIO = new QLabel(ClientArea());
    lblFIO->setObjectName(QStringLiteral("lblFIO"));
    QFont bold = lblFIO->font();
    bold.setBold(true);
    lblFIO->setFont(bold);
    grid->addWidget(lblFIO, 0, 0, 1, 2);
    auto combo = [this](const char *Name, int Width) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        c->setMinimumWidth(Width);
        return c;
    };
    cbYear = combo("cbYear", 160);
    cbPosition = combo("cbPosition", 360);
    Label2 = new QLabel(QStringLiteral("Учебный год"), ClientArea());
    Label2->setBuddy(cbYear);
    Label3 = new QLabel(QStringLiteral("Должность"), ClientArea());
    Label3->setBuddy(cbPosition);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cbYear, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(cbPosition, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Копировать"), ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter confirms. Button2 has autoDefault off because in a Qt dialog a focused autoDefault
    // button would take Enter over.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("Button1Click"), [this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Has to run before the dialog is shown: it sets PlanID, which Button1Click needs to find the
// teacher, and fills both lists.
void TIndPlanCloneDialog::Prepare(qint32 Plan)
{
    PlanID = Plan;
    dataModule().FillComboFromSQL(
        cbYear, QStringLiteral("select xp_key,name from school_year where main is null order by begdate desc"), false,
        false);
    // The preselected year follows the database server's date, through current_date.
    SelectComboByKey(cbYear, xp::sqlInt(QStringLiteral("select xp_fget_cur_school_year(current_date) as F")));
    // Lists the staff positions of the plan's own teacher. The rate is stored in hundredths: 50 /
    // 100.0 gives 0.5, shown as 0.50, and the decimal divisor prevents integer division from
    // making it 0. The trim removes the blank that to_char keeps for a sign. An empty short name
    // falls back to the full one.
    dataModule().FillComboFromSQL(
        cbPosition,
        xp::format(QStringLiteral("SELECT vs.id, concat_ws(' ', coalesce(nullif(p.shortname, ''), p.name), '(ставка', "
                                  "trim(to_char(vs.rate / 100.0, '0.00')), ')', coalesce(nullif(d.shortname, ''), d.name)) "
                                  "AS name FROM vw_staff vs JOIN positions p ON p.pid = vs.positionid JOIN vw_divisions d ON "
                                  "d.id = vs.depid WHERE vs.mid = (SELECT mid FROM individual_plans WHERE id = %d) ORDER BY 2"),
                   {qint64(Plan)}),
        false, false);
    // Leaves no position selected, so the user has to pick one; until then the key reads 0 and
    // Button1Click refuses.
    cbPosition->setCurrentIndex(-1);
    lblFIO->setText(xp::sqlText(
        xp::format(QStringLiteral("select xp_f_get_mid_fio(mid,0) from individual_plans where id=%d"), {qint64(Plan)})));
}

// Each refusal returns without setting a modal result, so the dialog stays open and the choice can
// be corrected.
void TIndPlanCloneDialog::Button1Click()
{
    const qint32 year = qint32(GetSelectedKey(cbYear, 0));
    const qint32 staff = qint32(GetSelectedKey(cbPosition, 0));
    if (year == 0) {
        ShowWarning(QStringLiteral("Укажите год"));
        return;
    }
    if (staff == 0) {
        ShowWarning(QStringLiteral("Укажите должность"));
        return;
    }
    // Stored before the duplicate check, yet a refused pair does not reach the caller, which reads
    // these fields after mrOk only.
    SchoolYear = year;
    StaffPosition = staff;
    // A staff key repeats across the three staff tables: the plan is this
    // teacher's only when its person is the copied plan's too.
    if (xp::sqlInt(xp::format(QStringLiteral("select count(*) from individual_plans where cpid=%d and school_year=%d and mid = "
                                             "(select mid from individual_plans where id = %d)"),
                              {qint64(staff), qint64(year), qint64(PlanID)}))
        > 0) {
        ShowWarning(QStringLiteral("План уже создан"));
        return;
    }
    SetModalResult(mrOk);
}

// On cancel the two output arguments keep the values the caller passed in.
bool ShowIndPlanCloneDialog(qint32 Plan, qint32 &SchoolYear, qint32 &StaffPosition)
{
    auto dialog = std::make_unique<TIndPlanCloneDialog>();
    dialog->Prepare(Plan);
    if (dialog->ShowModal() != mrOk)
        return false;
    SchoolYear = dialog->SchoolYear;
    StaffPosition = dialog->StaffPosition;
    return true;
}
