#pragma once
#include <QList>

class QObject;

// Empties every page stack (StackView) below `raiz`, and destroys the pages and whatever they hold,
// while the QML engine and every page's context are still whole. A stack left full until its window
// is torn down reports its pages' removal from its destructor, into contexts already half gone; the
// program runs this on its windows before the engine goes, and the test windows do the same.
void vaciarPilasDePaginas(QObject *raiz);

// Hides each window among `raices` and empties its page stacks: the program's last step before its
// QML engine is destroyed.
void desmontarVentanas(const QList<QObject *> &raices);
