/*
 * Builds two catalogue lists over edu_direction that differ in their title and SELECT, while the
 * status box, the reload and the opener's filter sit in the common base. Each GetSQL puts its
 * fixed SELECT, FilterText and the status condition together anew, so a change of status or filter
 * takes effect with the next query. The registry entries create the forms through the same factory
 * functions that direct callers use, then lay the request's caption and access settings over them.
 */
#include "xpEduDirectionLookFormUnit.h"
#include "xpDPOLookFormUnit.h"
#include "xpFGTLookFormUnit.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "cxComboBox.h"
#include "xpLookStatusFilter.h"

TxpEduDirectionLookForm::TxpEduDirectionLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The order of the captions is a contract with StatusCondition, which goes by index: 0 adds no
    // condition, 1 asks for dir_state TRUE, 2 for FALSE. A caption put in between would shift the
    // filter.
    const xp::TLookStatusFilter bar =
        xp::AddLookStatusFilter(this, ClientArea(), QStringLiteral("TopPanel"),
                                {QStringLiteral("Все"), QStringLiteral("Действующий"), QStringLiteral("Закрыт")},
                                [this] { RefreshButtonClick(); });
    lblStatus = bar.Label;
    cxCbxStatus = bar.Status;
    cxCbxStatus->setObjectName(QStringLiteral("cxCbxStatus"));
    RefreshButton = bar.Refresh;
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    // Stays last: the base constructor was told to defer its work, and the overrides,
    // StatusCondition among them, use the status box created above.
    FinishLookCreate();
}

void TxpEduDirectionLookForm::FormShow()
{
    TxpLookForm::FormShow();
    // A form left on "Закрыт" and shown again starts from "Все", so no old status filter carries
    // over.
    cxCbxStatus->setCurrentIndex(0);
}

void TxpEduDirectionLookForm::RefreshButtonClick()
{
    Refresh();
}

QString TxpEduDirectionLookForm::StatusCondition() const
{
    // Index -1, when nothing is selected, takes the default branch as well and so filters nothing.
    switch (cxCbxStatus->currentIndex()) {
    case 1:
        return QStringLiteral("\r\nAND ed.dir_state = TRUE\r\n");
    case 2:
        return QStringLiteral("\r\nAND ed.dir_state = FALSE\r\n");
    default:
        return QString();
    }
}

TxpDPOLookForm::TxpDPOLookForm(QObject *Owner) : TxpEduDirectionLookForm(Owner)
{
    setObjectName(QStringLiteral("xpDPOLookForm"));
    setWindowTitle(QStringLiteral("Дополнительные профессиональные программы"));
}

void TxpDPOLookForm::GetSQL(QString &SQL)
{
    // WHERE 1 = 1 lets both optional parts begin with AND. With an empty filter and status index 2
    // the text runs: WHERE 1 = 1, AND ed.dir_state = FALSE, ORDER BY. The LEFT JOIN keeps
    // programmes without a level, and a program_type other than 1 or 2 leaves the kind empty.
    SQL = QStringLiteral(
              "SELECT ed.edu_direct_id, ed.dir_reg_num AS \"Регистр.№\", ed.dir_reg_date AS \"Дата\", \r\n"
              "  ed.program_name AS \"Название образовательной программы\", \r\n"
              "  CASE WHEN ed.dir_state THEN 'Действующий' ELSE 'Закрыт' END AS \"Статус\", ed.\"EduForm\" AS \"Форма обучения\", \r\n"
              "  ps.name AS \"Уровень образования\", \r\n"
              "  CASE ed.program_type WHEN 1 THEN 'Повышение квалификации' WHEN 2 THEN 'Профессиональная переподготовка' END AS "
              "\"Вид программы\" \r\n"
              "FROM edu_direction ed LEFT JOIN preparation_structure ps ON ed.program_level = ps.ps_id \r\n"
              "WHERE 1 = 1 ") +
          FilterText + StatusCondition() + QStringLiteral(" ORDER BY ed.dir_reg_date DESC, ed.program_name");
}

TxpFGTLookForm::TxpFGTLookForm(QObject *Owner) : TxpEduDirectionLookForm(Owner)
{
    setObjectName(QStringLiteral("xpFGTLookForm"));
    setWindowTitle(QStringLiteral("Федеральные государственные требования"));
}

void TxpFGTLookForm::GetSQL(QString &SQL)
{
    // The cat join yields no column of the list; it only makes the listener category available to
    // FilterText, so check the openers' filters before removing it.
    SQL = QStringLiteral(
              "SELECT ed.edu_direct_id, ed.dir_reg_num AS \"Регистр.№\", ed.program_name AS \"Название образовательной программы\", \r\n"
              "  ss.code AS \"Код\", ss.name AS \"Научная специальность\", ed.security AS \"Гриф\", \r\n"
              "  IF(ed.dir_state, 'Действующий', 'Закрыт') AS \"Статус\", ed.\"EduForm\" AS \"Форма обучения\", \r\n"
              "  ed.dir_reg_date AS \"Дата\", ps.name AS \"Уровень образования\" \r\n"
              "FROM edu_direction ed LEFT JOIN science_specialization ss ON ss.sid = ed.science_specialization \r\n"
              "LEFT JOIN preparation_structure ps ON ed.program_level = ps.ps_id \r\n"
              "LEFT JOIN prep_struc_category cat ON ps.listener_category = cat.cid \r\n"
              "WHERE 1 = 1 ") +
          FilterText + StatusCondition() + QStringLiteral(" ORDER BY ps.name, ss.code, ed.program_name");
}

namespace {

// Applies what both lists share after construction. FilterText has to be in place before GetSQL
// runs, as it is pasted into the query there; the clone button is hidden in both.
template <class T> void setupEduDirectionList(T *Form, const QString &TableName, const QString &KeyField, const QString &Param,
                                              const QString &Filter)
{
    Form->SetTableName(TableName);
    Form->SetKeyField(KeyField);
    Form->SetParamText(Param);
    Form->FilterText = Filter;
    Form->CloneButton->setVisible(false);
}

} // namespace

TxpDPOLookForm *CreateDPOLookForm(const QString &TableName, const QString &KeyField, QObject *Owner, const QString &Filter)
{
    auto *f = new TxpDPOLookForm(Owner);
    setupEduDirectionList(f, TableName, KeyField, QStringLiteral("dpo"), Filter);
    return f;
}

TxpFGTLookForm *CreateFGTLookForm(const QString &TableName, const QString &KeyField, QObject *Owner, const QString &Filter)
{
    auto *f = new TxpFGTLookForm(Owner);
    setupEduDirectionList(f, TableName, KeyField, QStringLiteral("fgt"), Filter);
    return f;
}

void registerEduDirectionLookForms(xp::TModuleRegistry &Registry)
{
    // The menu rows carry table, key, filter, caption and group; the access
    // object is the form's own.
    const auto entry = [](const QString &Object, auto Make) {
        xp::TFormEntry e;
        // Object and Make are captured by value because the registry calls this after the
        // registering function has returned.
        e.Create = [Object, Make](const xp::TFormRequest &r) -> QWidget * {
            TxpEduDirectionLookForm *f = Make(r);
            if (!r.Caption.isEmpty())
                f->setWindowTitle(r.Caption);
            // An empty group falls back to "Справочники", whereas the access object is fixed at
            // registration and cannot be changed by the request.
            f->AccessGroup = r.AccessGroup.isEmpty() ? QStringLiteral("Справочники") : r.AccessGroup;
            f->AccessObject = Object;
            f->AutoRefresh = r.AutoRefresh;
            return f;
        };
        // A widget of another class, or a null one, fails the cast and is left alone.
        e.Refresh = [](QWidget *w) {
            if (auto *f = qobject_cast<TxpEduDirectionLookForm *>(w))
                f->Refresh();
        };
        return e;
    };
    Registry.RegisterForm(QStringLiteral("CreateDPOLookForm"),
                          entry(QStringLiteral("xpDPOLookForm"), [](const xp::TFormRequest &r) -> TxpEduDirectionLookForm * {
                              return CreateDPOLookForm(r.TableName, r.KeyField, r.Owner, r.Filter);
                          }));
    Registry.RegisterForm(QStringLiteral("CreateFGTLookForm"),
                          entry(QStringLiteral("xpFGTLookForm"), [](const xp::TFormRequest &r) -> TxpEduDirectionLookForm * {
                              return CreateFGTLookForm(r.TableName, r.KeyField, r.Owner, r.Filter);
                          }));
}
