/*
 * Answers modifiers() with a live query, so no event need arrive first.
 */
#include "app/services/QtKeyboardService.h"

#include <QGuiApplication>

namespace zeq {

Qt::KeyboardModifiers QtKeyboardService::modifiers() const {
    return QGuiApplication::queryKeyboardModifiers();
}

}  // namespace zeq
