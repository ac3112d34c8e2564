#pragma once

#include <QFrame>

// The base of the frames that record forms embed: one read-only switch that
// the form applies to all its frames.
class TEditFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TEditFrame(QWidget *parent = nullptr);
    ~TEditFrame() override;

    bool ReadOnly() const { return m_readOnly; }
    // Nothing when unchanged; else stores it and calls ReadOnlyChanged.
    void SetReadOnly(bool Value);

protected:
    virtual void ReadOnlyChanged(bool ReadOnly) = 0;

private:
    bool m_readOnly = false;
};
