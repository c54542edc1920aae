#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// Shows an exception the way the application's default handler does: its message in a
// message box (through the dialog service), and the program goes on.
void reportEscapedException(const QString& message);

// Runs one event handler so that no exception can cross Qt's event loop.
template <class F>
void guarded(F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        reportEscapedException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // A non-standard exception has no message; it is shown with an empty one.
        reportEscapedException(QString());
    }
}

// The text of a step's failure, or nothing when it ran through: for a step whose failure
// the caller says in its own words and then goes on.
template <class F>
std::optional<QString> failureOf(F&& step) {
    try {
        std::forward<F>(step)();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

// connect() whose slot runs inside guarded(): every signal-driven handler of the program
// is wired through this.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* context, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    return QObject::connect(
        sender, signal, context,
        [slot = std::move(slot)](auto&&... args) mutable {
            guarded([&] {
                // Handlers that ignore the signal's arguments are common (clicked(bool)).
                if constexpr (std::is_invocable_v<Slot&, decltype(args)...>)
                    slot(std::forward<decltype(args)>(args)...);
                else
                    slot();
            });
        },
        type);
}

}  // namespace platform
