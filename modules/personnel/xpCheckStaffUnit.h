#pragma once

#include "xpLookFormUnit.h"

#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TAdvGlowButton;
class TqdmQuery;

namespace xp {
class MemTable;
}

// Consistency checks of the staff data kept in the table checkers: the
// user picks a check, lists its findings and repairs them one at a time.
class TxpCheckStaff : public TxpLookForm
{
    Q_OBJECT
public:
    explicit TxpCheckStaff(QObject *Owner = nullptr);
    ~TxpCheckStaff() override;

    QWidget *Panel1 = nullptr;
    TAdvGlowButton *bRefresh = nullptr;
    QLabel *lblTitle = nullptr;
    QComboBox *cbTitle = nullptr;
    QPlainTextEdit *DBMemoEh1 = nullptr;
    TDBGridEh *dbgCheck = nullptr;
    TAdvGlowButton *bResolve = nullptr;
    std::unique_ptr<TqdmQuery> qCheckers;
    std::unique_ptr<TqdmQuery> qCheck;

    void FormShow() override;
    void cbTitleChange();
    void bRefreshClick();
    void bResolveClick();
    void HideServiceColumns();
    // The repair statement of the current finding: every token (marker,
    // field name, marker; both in any case) replaced by that field's value
    // with its single quotes doubled. Raises on an unpaired or empty marker
    // and on an unknown field.
    QString FillTemplate(const QString &Template, const QString &Marker) const;

    xp::MemTable *Findings() const { return m_findings.get(); }

private:
    QString checkerText(const char16_t *Field) const;
    void loadFindings();
    std::unique_ptr<xp::MemTable> m_findings;
};
