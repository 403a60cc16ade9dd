#include "logging.h"

Q_LOGGING_CATEGORY(lcApi, "fogonaro.api")
Q_LOGGING_CATEGORY(lcStartup, "fogonaro.startup")
Q_LOGGING_CATEGORY(lcUi, "fogonaro.ui")
Q_LOGGING_CATEGORY(lcFiles, "fogonaro.files")
