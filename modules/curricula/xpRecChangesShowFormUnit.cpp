#include "xpRecChangesShowFormUnit.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "cxComboBox.h"
#include "cxRxDateEdit.h"
#include "xpLimitedMemo.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "Clock.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TxpRecChangesShowFm::TxpRecChangesShowFm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpRecChangesShowFm"));
    setWindowTitle(QStringLiteral("Изменение записи"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    lbRecChanges = new QLabel(QStringLiteral("Текст предложения:"), ClientArea());
    cxRecChangesMemo = new xp::LimitedMemo(ClientArea());
    cxRecChangesMemo->setObjectName(QStringLiteral("cxRecChangesMemo"));
    lbTeacherFIO = new QLabel(QStringLiteral("ФИО преподавателя"), ClientArea());
    cbTeacherFIO = new TcxComboBox(ClientArea());
    cbTeacherFIO->setObjectName(QStringLiteral("cbTeacherFIO"));
    cbTeacherFIO->setStyle(TComboBoxStyle::csDropDownList);
    cbTeacherFIO->loaded();
    lbRecDate = new QLabel(QStringLiteral("Дата предложения"), ClientArea());
    edRecDate = new TcxRxDateEdit(ClientArea());
    edRecDate->setObjectName(QStringLiteral("edRecDate"));
    // Chosen from the calendar only.
    edRecDate->setReadOnly(true);
    edRecDate->setMaxLength(10);
    QLabel *labels[] = {lbRecChanges, lbTeacherFIO, lbRecDate};
    QWidget *editors[] = {cxRecChangesMemo, cbTeacherFIO, edRecDate};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setBuddy(editors[i]);
        grid->addWidget(labels[i], i, 0);
        grid->addWidget(editors[i], i, 1);
    }
    root->addLayout(grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SaveButton = new TAdvGlowButton(ClientArea());
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setCaption(QStringLiteral("Подтвердить"));
    SaveButton->hide();
    SaveButton->setEnabled(false);
    CancelButton = new TAdvGlowButton(ClientArea());
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setCaption(QStringLiteral("Отменить"));
    CancelButton->setProperty("cancel", true);
    CancelButton->setDefault(true);
    buttons->addWidget(SaveButton);
    buttons->addWidget(CancelButton);
    root->addLayout(buttons);
    connect(SaveButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelButton, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(404, 194);
    FinishCreate();
}

void TxpRecChangesShowFm::FormShow()
{
    TxpForm::FormShow();
    LoadAuthors();
    if (cxRecChangesMemo->toPlainText().isEmpty())
        edRecDate->setDate(xp::today());
}

void TxpRecChangesShowFm::LoadAuthors()
{
    const qint32 me = xpApp().GetUserInfo() ? xpApp().GetUserInfo()->Mid : 0;
    dataModule().FillComboFromSQL(
        cbTeacherFIO,
        xp::format(QStringLiteral("select x.mid, x.fio from (select distinct p.mid, "
                                  "xp_format_fio(p.lastname, p.firstname, p.patronymic, 0) as fio, "
                                  "case when p.mid = %1:d then 0 else 1 end as mine from people p "
                                  "where p.mid = %1:d or p.mid in (select cp.mid from cathedra_personnel cp "
                                  "where cp.cid = %0:d)) x order by x.mine, x.fio"),
                   {CathedraId, me}),
        false, false);
    if (cbTeacherFIO->count() > 0)
        cbTeacherFIO->setCurrentIndex(0);
    if (AuthorMid != 0 && !SelectComboByKey(cbTeacherFIO, AuthorMid)) {
        if (cbTeacherFIO->count() > 0)
            cbTeacherFIO->setCurrentIndex(0);
        ShowInformation(QStringLiteral("Ранее автором предложения был указан") + AuthorName
                        + QStringLiteral(", не работающий на кафедре «") + CathedraName + QStringLiteral("».")
                        + QStringLiteral("\r\n") + QStringLiteral("Заменён текущим пользователем."));
    }
    QVariant staff;
    dataModule().GetValueFromSQL(staff, xp::format(QStringLiteral("select count(*) from cathedra_personnel cp "
                                                                  "join people p on p.mid = cp.mid where cp.cid = %d"),
                                                   {CathedraId}));
    if (staff.toInt() == 0) {
        cbTeacherFIO->setHint(QStringLiteral("Для выбора преподавателя его необходимо внести в Штат кафедры «")
                              + CathedraName + QStringLiteral("»"));
        cbTeacherFIO->setShowHint(true);
    }
}
