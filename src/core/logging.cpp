/*
 * Defines the program's logging categories, whose dotted names let one Qt filter rule with a
 * wildcard, such as "fogonaro.sync*", switch a whole branch; changing a name changes which rules
 * match it.
 */
#include "core/logging.h"

Q_LOGGING_CATEGORY(lcApi, "fogonaro.api")
Q_LOGGING_CATEGORY(lcStartup, "fogonaro.startup")
Q_LOGGING_CATEGORY(lcUi, "fogonaro.ui")
Q_LOGGING_CATEGORY(lcFiles, "fogonaro.files")
Q_LOGGING_CATEGORY(lcRealtime, "fogonaro.realtime")
Q_LOGGING_CATEGORY(lcDb, "fogonaro.db")
Q_LOGGING_CATEGORY(lcSync, "fogonaro.sync")
Q_LOGGING_CATEGORY(lcSyncPantallas, "fogonaro.sync.pantallas")
Q_LOGGING_CATEGORY(lcAuth, "fogonaro.auth")
Q_LOGGING_CATEGORY(lcAuthPantallas, "fogonaro.auth.pantallas")
Q_LOGGING_CATEGORY(lcPlatformAlmacen, "fogonaro.platform.almacen")
Q_LOGGING_CATEGORY(lcConectividad, "fogonaro.conectividad")
