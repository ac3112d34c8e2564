/*
 * Both lists read xp_kt_proekt and differ in which p.version they select: null or 0 for the first,
 * 1 for the second. Each constructor delays the base class setup, finishes it with
 * FinishLookCreate, then applies the shared table, key and access settings through ktListAccess.
 * The SQL comes from the GetSQL overrides; in the first list it depends on the status box, so
 * NextButtonClick only has to refresh. Printing opens the edit form of the current row, runs its
 * print method and closes it again.
 */
#include "KTLookFormUnit.h"

#include "AdvGlowButton.h"
#include "xpEditFormUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

// A null status counts as 0. Any value other than 0, 1 or 2 gives a null text, because the case
// has no else branch.
const char *const KTStatusText = "case coalesce(p.status, 0) when 0 then 'Проект' when 1 then 'Утвержден' "
                                 "when 2 then 'Архив' end as \"Статус\"";

// Both constructors call this after FinishLookCreate. ParamText is what tells the two lists apart
// here, and PrintButtonClick hands it on to CreateEditForm.
void ktListAccess(TxpLookForm *Form, const QString &ParamText)
{
    Form->SetTableName(QStringLiteral("xp_kt_proekt"));
    Form->SetKeyField(QStringLiteral("id"));
    Form->AccessGroup = QStringLiteral("Режимы");
    Form->AccessObject = QStringLiteral("Квалификационные требования");
    Form->SetParamText(ParamText);
    if (Form->CloneButton)
        Form->CloneButton->hide();
}

} // namespace

// The filter panel is built before FinishLookCreate because GetSQL dereferences cbStatus. A
// virtual call made inside the base constructor would not reach this class's GetSQL either.
TKTLookForm::TKTLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("KTLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    row->addWidget(new QLabel(QStringLiteral("Статус"), top));
    cbStatus = new QComboBox(top);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // The order matters: GetSQL takes the index minus one as the stored status, with index 0
    // meaning no filter.
    cbStatus->addItems({QStringLiteral("Все"), QStringLiteral("Проект"), QStringLiteral("Утвержден"), QStringLiteral("Архив")});
    // The approved projects first.
    cbStatus->setCurrentIndex(2);
    row->addWidget(cbStatus);
    NextButton = new TAdvGlowButton(top);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setText(QStringLiteral("Обновить"));
    NextButton->setAutoDefault(false);
    row->addWidget(NextButton);
    PrintButton = new TAdvGlowButton(top);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PrintButton->setText(QStringLiteral("Печать"));
    PrintButton->setAutoDefault(false);
    row->addWidget(PrintButton);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    connect(NextButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("NextButtonClick"), [this] { NextButtonClick(); }); });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("PrintButtonClick"), [this] { PrintButtonClick(); }); });
    FinishLookCreate();
    ktListAccess(this, QStringLiteral("project"));
    setWindowTitle(QStringLiteral("Квалификационные требования"));
}

void TKTLookForm::GetSQL(QString &SQL)
{
    // Index 2 gives p.status = 1, the approved projects. Index 0, or -1 when nothing is selected,
    // leaves the status condition out.
    const int status = cbStatus->currentIndex();
    SQL = QStringLiteral("select p.id, p.name as \"Название\", m.name as \"Макет\", mp.name as \"Военная специальность\", %1 "
                         "from xp_kt_proekt p left join militaryprofession mp on mp.mpid = p.mpid "
                         "left join xp_kt_maket m on m.id = p.kt_maket ")
              .arg(QString::fromUtf8(KTStatusText));
    if (status <= 0)
        SQL += QStringLiteral("WHERE coalesce(p.version, 0) = 0 ");
    else
        SQL += QStringLiteral("WHERE coalesce(p.version, 0) = 0 AND coalesce(p.status, 0) = %1 ").arg(status - 1);
    SQL += QStringLiteral("ORDER BY p.name; ");
}

void TKTLookForm::NextButtonClick() { Refresh(); }

void TKTLookForm::PrintButtonClick()
{
    // No data source or no current row gives an id of 0, and nothing is printed.
    const qint32 id = DataSource() ? DataSource()->CurrentID() : 0;
    if (id <= 0)
        return;
    // The project editor prints a loaded record without being used.
    TxpEditFormRef ref = CreateEditForm(TableName(), KeyField(), this, ParamText(), id);
    TxpEditForm *f = ref.get();
    if (!f)
        return;
    f->TableName = TableName();
    if (auto *pages = f->findChild<QTabWidget *>())
        pages->hide();
    if (f->BottomPanel)
        f->BottomPanel->hide();
    // The flags are changed before the form is shown, since setWindowFlags hides a visible window.
    f->setWindowFlags(f->windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    f->setWindowTitle(QStringLiteral("Печать"));
    if (!f->ShowIfUnlocked())
        return;
    // The print method is looked up by name at run time, so it must stay a slot or invokable under
    // this name. The direct connection makes it return before the form is closed below.
    QMetaObject::invokeMethod(f, "PrintButtonClick", Qt::DirectConnection);
    f->CloseWithoutQuestion = true;
    f->close();
}

TKT2LookForm::TKT2LookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("KT2LookForm"));
    FinishLookCreate();
    ktListAccess(this, QStringLiteral("project2"));
    setWindowTitle(QStringLiteral("Квалификационные требования 2.0"));
}

void TKT2LookForm::GetSQL(QString &SQL)
{
    // The fifth character of the index gives the level: 09.05.01 has '5' there. An index of
    // another shape fails the join condition, so the project stays in the list with an empty
    // level.
    SQL = QStringLiteral("select p.id, case substr(td.training_index,5,1) when '2' then 'СПО' when '4' then 'Магистратура' "
                         "when '5' then 'Специалитет' end as \"Уровень\", "
                         "ed.program_name as \"Направление подготовки / специальность\", "
                         "mp.name as \"Военная специальность\", %1 "
                         "from xp_kt_proekt p left join edu_direction ed on ed.edu_direct_id = p.edu_direct_id "
                         "left join militaryprofession mp on mp.mpid = p.mpid "
                         "left join training_directions td on td.training_direct_id = ed.training_direct_id "
                         "and td.training_index SIMILAR TO '[0-9][0-9].[0-9][0-9].[0-9][0-9]' "
                         "where p.version = 1 ORDER BY p.name; ")
              .arg(QString::fromUtf8(KTStatusText));
}
