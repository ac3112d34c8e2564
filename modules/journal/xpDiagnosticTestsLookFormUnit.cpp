/*
 * Lists the diagnostic tests, filtered by school year, supplies the SQL that clears a test's
 * dependants before it is deleted, and registers the list, record form and table rule with the
 * module registry. The year combo feeds GetSQL, and both a new choice and the button end in
 * Refresh. The combo must exist before FormCreate or GetSQL runs, because both use it untested.
 */
#include "xpDiagnosticTestsLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpDiagnosticTestsEditFormUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

// --- table rule

QString TxpTableEvents_diagnostic_tests::GetKeyField() const
{
    return QStringLiteral("dtid");
}

QString TxpTableEvents_diagnostic_tests::DeleteSQLBefore(int Id)
{
    // Without a data module the application is not asked for a user, and a missing user gives 0
    // for updated_by below.
    const TxpUserInfo *user = xpDataModule() ? xpApp().GetUserInfo() : nullptr;
    // One PostgreSQL statement does three jobs. The parts of a WITH share one snapshot and do not
    // see each other's changes, so the variant keys reach the last DELETE through RETURNING. The
    // UPDATE runs to its end although nothing reads closed_assignments. For test 7 and user 12,
    // %0:d becomes 7 in both places and %1:d becomes 12.
    return xp::format(QStringLiteral("WITH deleted_variants AS ( \r\n"
                                     "  DELETE FROM diagnostic_test_variants \r\n"
                                     "  WHERE dtid = %0:d \r\n"
                                     "  RETURNING dtvid \r\n"
                                     "  ), closed_assignments AS ( \r\n"
                                     "  UPDATE diagnostic_test_assignments SET status = 3, updated_at = now(), updated_by = %1:d \r\n"
                                     "  WHERE dtid = %0:d AND status = 0 \r\n"
                                     "  RETURNING id \r\n"
                                     "  ) \r\n"
                                     "DELETE FROM diagnostic_test_questions \r\n"
                                     "WHERE dtvid IN (SELECT dtvid FROM deleted_variants); "),
                      {qint32(Id), qint32(user ? user->Mid : 0)});
}

// --- the list

TxpDiagnosticTestsLookForm::TxpDiagnosticTestsLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpDiagnosticTestsLookForm"));
    UnitName = QStringLiteral("xpDiagnosticTestsLookFormUnit");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("Учебный год"), top));
    cxSchoolYear = new TcxComboBox(top);
    cxSchoolYear->setObjectName(QStringLiteral("cxSchoolYear"));
    cxSchoolYear->setMinimumWidth(160);
    row->addWidget(cxSchoolYear);
    NextButton = new TAdvGlowButton(top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    // Keeps Return from pressing this button while the focus is elsewhere in a dialog.
    NextButton->setAutoDefault(false);
    row->addWidget(NextButton);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Диагностические работы"));
    SetTableName(QStringLiteral("diagnostic_tests"));
    SetKeyField(QStringLiteral("dtid"));
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Диагностические работы");
    // No copies of a test.
    HiddenButtons |= 8;
    AutoRefresh = true;
    // Connected last, so index changes during the setup above do not reach Refresh.
    connect(cxSchoolYear, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cxSchoolYearChange"), [this] { cxSchoolYearChange(); }); });
}

void TxpDiagnosticTestsLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    if (xpDataModule()) {
        // Filling the combo moves its current index; the blocker keeps that from running
        // cxSchoolYearChange.
        const QSignalBlocker blocker(cxSchoolYear);
        FillAllSchoolYearsCombo(cxSchoolYear, true, true);
    }
}

void TxpDiagnosticTestsLookForm::GetSQL(QString &SQL)
{
    // No choice gives 0, which turns the filter off: year 5 yields sy.xp_key = 5, year 0 takes the
    // ELSE true branch.
    const qint64 year = cxSchoolYear->currentIndex() >= 0 ? GetSelectedKey(cxSchoolYear, 0) : 0;
    // The LEFT JOIN keeps a test without variants, and COUNT(dtv.dtvid) gives it 0 because null
    // keys are not counted. The two inner joins drop a test whose year or curriculum is not found.
    SQL = xp::format(QStringLiteral("SELECT dt.dtid, dt.title AS \"Название\", sy.\"name\" AS \"Год\", c.cname AS \"Учебный "
                                    "план\", COUNT(dtv.dtvid) AS \"Кол-во вариантов\" \r\n"
                                    "FROM diagnostic_tests dt \r\n"
                                    "JOIN school_year sy ON sy.xp_key = dt.school_year \r\n"
                                    "JOIN curriculum c ON c.idcurriculum = dt.idcurriculum \r\n"
                                    "LEFT JOIN diagnostic_test_variants dtv ON dtv.dtid = dt.dtid \r\n"
                                    "WHERE CASE WHEN %0:d > 0 THEN sy.xp_key = %0:d ELSE true END \r\n"
                                    "GROUP BY dt.dtid, sy.xp_key, c.idcurriculum"),
                     {year});
}

void TxpDiagnosticTestsLookForm::cxSchoolYearChange()
{
    Refresh();
}

void TxpDiagnosticTestsLookForm::NextButtonClick()
{
    Refresh();
}

void registerDiagnosticTestsForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterRecordForm<TxpDiagnosticTestsEditForm>(QStringLiteral("diagnostic_tests"));
    Registry.RegisterTableRules<TxpTableEvents_diagnostic_tests>(QStringLiteral("diagnostic_tests"), QString());
    xp::TFormEntry list;
    list.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new TxpDiagnosticTestsLookForm(r.Owner);
        // The constructor has already set the table and key; a request overrides them just where
        // it names its own.
        if (!r.TableName.isEmpty())
            f->SetTableName(r.TableName);
        if (!r.KeyField.isEmpty())
            f->SetKeyField(r.KeyField);
        return f;
    };
    list.Refresh = [](QWidget *w) {
        // A widget of another class gives null here and is left alone.
        if (auto *f = qobject_cast<TxpDiagnosticTestsLookForm *>(w))
            f->Refresh();
    };
    Registry.RegisterForm(QStringLiteral("TxpDiagnosticTestsLookForm"), list);
}
