#include "xpFGOS_WPOLookFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "StringList.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "qdmDBClient.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "xpMessageUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QString fgosListFolder(qint32 Id)
{
    return QStringLiteral("edu_direct\\") + QString::number(Id);
}

} // namespace

TxpFGOS_WPOLookForm::TxpFGOS_WPOLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpFGOS_WPOLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    auto *label = new QLabel(QStringLiteral("Статус"), top);
    cxCbxStatus = new TcxComboBox(top);
    cxCbxStatus->setObjectName(QStringLiteral("cxCbxStatus"));
    cxCbxStatus->setStyle(TComboBoxStyle::csDropDownList);
    cxCbxStatus->addItems({QStringLiteral("Все"), QStringLiteral("Действующий"), QStringLiteral("Закрыт")});
    cxCbxStatus->setMinimumWidth(120);
    label->setBuddy(cxCbxStatus);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(label);
    row->addWidget(cxCbxStatus);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    FinishLookCreate();
    disconnect(DeleteButton, &QPushButton::clicked, nullptr, nullptr);
    connect(DeleteButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("DeleteButtonClick"), [this] { DeleteButtonClick(); }); });
    setWindowTitle(QStringLiteral("Федеральные государственные образовательные стандарты (ФГОС)"));
}

void TxpFGOS_WPOLookForm::FormShow()
{
    TxpLookForm::FormShow();
    cxCbxStatus->setCurrentIndex(0);
}

void TxpFGOS_WPOLookForm::Refresh()
{
    TxpLookForm::Refresh();
}

void TxpFGOS_WPOLookForm::OnDoShow()
{
    TxpLookForm::OnDoShow();
}

void TxpFGOS_WPOLookForm::RefreshButtonClick()
{
    Refresh();
}

void TxpFGOS_WPOLookForm::GetSQL(QString &SQL)
{
    SQL = QStringLiteral(
              "SELECT ed.edu_direct_id, ps.name AS \"Уровень образования\", td.training_index AS \"Шифр\", \r\n"
              "  td.training_direct AS \"Наименование направления подготовки (специальности)\", \r\n"
              "  ed.\"EduForm\" AS \"Форма обучения\", td.qualification AS \"Квалификация\", \r\n"
              "  CASE WHEN ed.dir_state THEN 'Действующий' ELSE 'Закрыт' END AS \"Статус\", \r\n"
              "  ed.dir_reg_num AS \"Регистр.№\", ed.dir_reg_date AS \"Дата\", ed.\"Gen_GOS\" AS \"Поколение\" \r\n"
              "FROM edu_direction ed \r\n"
              "LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
              "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
              "LEFT JOIN prep_struc_category cat ON cat.cid = ps.listener_category \r\n"
              "LEFT JOIN science_specialization ss ON ss.sid = ed.science_specialization \r\n"
              "WHERE 1 = 1\r\n")
          + Filter;
    const QString status = cxCbxStatus->currentText();
    if (status == QStringLiteral("Действующий"))
        SQL += QStringLiteral("\r\nAND ed.dir_state = TRUE\r\n");
    else if (status == QStringLiteral("Закрыт"))
        SQL += QStringLiteral("\r\nAND ed.dir_state = FALSE\r\n");
    SQL += QStringLiteral(" ORDER BY ps.name, td.training_direct, td.training_index, ed.program_name");
}

void TxpFGOS_WPOLookForm::DeleteButtonClick()
{
    const qint32 id = qint32(DataSource()->CurrentID());
    if (id <= 0)
        return;
    TxpDataModule &dm = dataModule();
    QVariant used;
    dm.GetValueFromSQL(used, QStringLiteral("select count(*) as f from militaryprofession where edu_direct_id = ") + QString::number(id));
    if (VarToIntDef(used, 0) >= 1) {
        ShowInformation(QStringLiteral("Ссылка на стандарт присутствует в воинских специальностях."));
        return;
    }
    TxpLookForm::DeleteButtonClick();
    // A declined question, a veto or a lock leaves the record: then nothing more goes.
    QVariant left;
    dm.GetValueFromSQL(left, QStringLiteral("select count(*) from edu_direction where edu_direct_id = ") + QString::number(id));
    if (VarToIntDef(left, 1) != 0)
        return;
    const QString key = QString::number(id);
    TxpTransaction::RunBatch(dm, {QStringLiteral("delete from direct_demand_2\r\nwhere edu_direct_id = ") + key,
                                  QStringLiteral("delete from direct_demand_3\r\nwhere edu_direct_id = ") + key,
                                  QStringLiteral("delete from direct_demand_3a\r\nwhere edu_direct_id = ") + key});
    TStringList files;
    dm.qdmConnection()->GetDirectoryListing(fgosListFolder(id), files);
    for (int i = 0; i < files.Count(); ++i)
        dm.qdmConnection()->RemoveFile(fgosListFolder(id) + QStringLiteral("\\") + files[i]);
}

TxpFGOS_WPOLookForm *CreateFGOSLookForm(const QString &TableName, const QString &KeyField, QObject *Owner,
                                        const QString &ParamText, const QString &Filter)
{
    auto *f = new TxpFGOS_WPOLookForm(Owner);
    f->SetTableName(TableName);
    f->SetKeyField(KeyField);
    f->Filter = Filter;
    f->SetParamText(ParamText);
    f->CloneButton->setVisible(false);
    f->HiddenButtons |= 1 << 3;
    return f;
}
