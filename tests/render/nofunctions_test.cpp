/*
 * Builds a Qt Test program whose test object declares no test functions.
 */
#include "gltestmain.h"
class T : public QObject { Q_OBJECT };
ORVA_GL_TEST_MAIN(T)
#include "nofunctions_test.moc"
