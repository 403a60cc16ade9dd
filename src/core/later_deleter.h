#pragma once
#include <QObject>

#include <memory>

// Owns an object a coroutine awaited: the coroutine resumes inside that object's own signal, so the
// object is deleted by the event loop once the emission is over, never in the middle of it.
struct LaterDeleter {
    void operator()(QObject *o) const {
        if (o) o->deleteLater();
    }
};

template <class T> using LaterPtr = std::unique_ptr<T, LaterDeleter>;
