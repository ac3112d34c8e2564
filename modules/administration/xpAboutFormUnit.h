#pragma once

#include "xpFormUnit.h"

class QLabel;
class QLineEdit;
class TAdvGlowButton;

// "О программе": the program's and the database's versions and the source
// revision of the build.
class TxpAboutForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpAboutForm(QObject *Owner = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *VersionLabel = nullptr;
    QLabel *ServerVersionLabel = nullptr;
    QLineEdit *edCommit = nullptr;
    TAdvGlowButton *AdvGlowButton1 = nullptr;

    void FormShow() override;
    void AdvGlowButton1Click();
};
