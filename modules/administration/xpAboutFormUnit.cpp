/*
 * Builds the about box with empty version labels and a hidden revision field, then fills them from
 * the shared application object whenever the form is shown. Versions that become known between
 * construction and showing therefore still appear.
 */
#include "xpAboutFormUnit.h"

#include "AdvGlowButton.h"
#include "DateUtils.h"
#include "xpAppUnit.h"
#include "xpMessageUnit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

TxpAboutForm::TxpAboutForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("xpAboutFormUnit"));
    setWindowTitle(QStringLiteral("О программе"));
    auto *root = new QVBoxLayout(ClientArea());
    Image1 = new QLabel(ClientArea());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(360, 160);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("QOVA"));
    VersionLabel = new QLabel(ClientArea());
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    ServerVersionLabel = new QLabel(ClientArea());
    ServerVersionLabel->setObjectName(QStringLiteral("ServerVersionLabel"));
    edCommit = new QLineEdit(ClientArea());
    edCommit->setObjectName(QStringLiteral("edCommit"));
    edCommit->setReadOnly(true);
    // Stays hidden until FormShow has a revision to put in it.
    edCommit->setVisible(false);
    AdvGlowButton1 = new TAdvGlowButton(ClientArea());
    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setText(QStringLiteral("Закрыть"));
    AdvGlowButton1->setProperty("cancel", true);
    root->addWidget(Image1, 1);
    root->addWidget(VersionLabel);
    root->addWidget(ServerVersionLabel);
    root->addWidget(edCommit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(AdvGlowButton1);
    root->addLayout(buttons);
    if (StatusBar1)
        StatusBar1->setVisible(false);
    // Guard runs the handler under the name given here, so the label should follow the handler's
    // name.
    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("AdvGlowButton1Click"), [this] { AdvGlowButton1Click(); }); });
    // Comes last because creation was deferred in the base constructor: whatever the base still
    // does here finds the widgets in place.
    FinishCreate();
}

void TxpAboutForm::FormShow()
{
    TxpForm::FormShow();
    const TxpApp &app = xpApp();
    VersionLabel->setText(QStringLiteral("Версия ") + app.AppVersion + QStringLiteral(" от ")
                          + xp::daysToDateTime(app.VersionDate).date().toString(QStringLiteral("dd.MM.yyyy")));
    ServerVersionLabel->setText(QStringLiteral("Версия БД ") + app.DatabaseVersion);
    edCommit->setText(BuildRevision());
    edCommit->setVisible(true);
    // Hidden again after the base FormShow, so the bar stays out of sight whatever the base did
    // with it.
    if (StatusBar1)
        StatusBar1->setVisible(false);
}

void TxpAboutForm::AdvGlowButton1Click()
{
    close();
}
