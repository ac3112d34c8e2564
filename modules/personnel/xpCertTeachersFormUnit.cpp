#include "xpCertTeachersFormUnit.h"

#include "AdvGlowButton.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"

#include <QBoxLayout>
#include <QLabel>

TxpCertTeachersForm::TxpCertTeachersForm(QObject *Owner) : TxpAllTeachersForm(Owner)
{
    setObjectName(QStringLiteral("xpCertTeachersForm"));
    UnitName = QStringLiteral("xpCertTeachersFormUnit");
    setWindowTitle(QStringLiteral("Аттестуемые преподаватели"));
    cxWorkStatus->setVisible(false);
    lblWorkStatus->setVisible(false);
    QWidget *top = cxWorkStatus->parentWidget();
    auto *row = qobject_cast<QBoxLayout *>(top->layout());
    cxCertStatus = new QComboBox(top);
    cxCertStatus->setObjectName(QStringLiteral("cxCertStatus"));
    cxCertStatus->addItems({QStringLiteral("Аттестуемые"), QStringLiteral("Аттестованные")});
    cxCertStatus->setCurrentIndex(0);
    cxLabel_IN = new QLabel(QStringLiteral("в "), top);
    cxLabel_IN->setObjectName(QStringLiteral("cxLabel_IN"));
    cbYear = new TcxComboBox(top);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setStyle(TComboBoxStyle::csDropDownList);
    cbYear->loaded();
    cxLabel_StudyYear = new QLabel(QStringLiteral("учебном году"), top);
    cxLabel_StudyYear->setObjectName(QStringLiteral("cxLabel_StudyYear"));
    if (row) {
        int at = row->indexOf(cxWorkStatus) + 1;
        for (QWidget *w : {static_cast<QWidget *>(cxCertStatus), static_cast<QWidget *>(cxLabel_IN),
                           static_cast<QWidget *>(cbYear), static_cast<QWidget *>(cxLabel_StudyYear)})
            row->insertWidget(at++, w);
    }
    // The staff list's creation has run; the school years come now.
    {
        const QSignalBlocker quiet(cbYear);
        dataModule().FillComboFromSQL(
            cbYear, QStringLiteral("select xp_key, Name from school_year where main is null order by begdate desc;"), true,
            false);
        if (cbYear->count() > 0) {
            cbYear->setItemText(0, QStringLiteral("любом"));
            cbYear->setCurrentIndex(0);
        }
    }
    connect(cxCertStatus, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cxCertStatusPropertiesChange"), [this] { cxCertStatusPropertiesChange(); }); });
    connect(cbYear, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { Guard(QStringLiteral("cxCertStatusPropertiesChange"), [this] { cxCertStatusPropertiesChange(); }); });
    cxCertStatusPropertiesChange();
}

TxpCertTeachersForm::~TxpCertTeachersForm() = default;

void TxpCertTeachersForm::cxCertStatusPropertiesChange()
{
    const bool certified = cxCertStatus->currentIndex() == 1;
    cxLabel_IN->setVisible(certified);
    cbYear->setVisible(certified);
    cxLabel_StudyYear->setVisible(certified);
}

void TxpCertTeachersForm::GetSQL(QString &SQL)
{
    if (cxCertStatus->currentIndex() == 1) {
        QString join = QStringLiteral(" inner join xp_teacher_certification tc ON tc.mid=p.mid") + QStringLiteral("\r\n");
        const qint64 year = cbYear->currentIndex() < 0 ? 0 : cbYear->currentData().toLongLong();
        if (year > 0)
            join += QStringLiteral("  inner join school_year sy ON sy.xp_key=") + QString::number(year) +
                    QStringLiteral("  AND sy.main is null  AND tc.date BETWEEN sy.begdate AND sy.enddate") +
                    QStringLiteral("\r\n");
        SetPhotoJoin(join);
    } else {
        SetPhotoJoin(QStringLiteral(" inner join groupuser gu ON gu.mid=p.mid  inner join groupname gn ON gn.gid=gu.gid"
                                    "                        AND gn.ideducationlevel = 4"
                                    "                        AND gn.active") +
                     QStringLiteral("\r\n"));
    }
    TxpAllTeachersForm::GetSQL(SQL);
}

void TxpCertTeachersForm::UpdateButtons()
{
    TxpAllTeachersForm::UpdateButtons();
    AddButton->setEnabled(false);
    DeleteButton->setEnabled(false);
    CloneButton->setEnabled(false);
}
