#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Edge locks: a control keeps its distance to the locked edges of its parent
// when the parent is resized. Locked left and right, it stretches with the
// width; right alone, it moves with the right edge; the same for top and
// bottom. Each resize moves the controls by the change in the parent's size,
// so places set at run time (splitters, layout) are kept and carried along.
class EdgeLocks : public QObject
{
    Q_OBJECT

public:
    enum Edge : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };
    using Locks = unsigned;

    // Sets a control's locks; they apply from the parent's next resize on.
    static void set(QWidget *control, Locks locks);
    static Locks of(const QWidget *control);
    static void add(QWidget *control, Locks locks) { set(control, of(control) | locks); }
    static void remove(QWidget *control, Locks locks) { set(control, of(control) & ~locks); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EdgeLocks(QWidget *parent);
    void follow(const QSize &size);

    QSize m_lastSize;
    QList<QPointer<QWidget>> m_controls; // in the order their locks were first set
};
