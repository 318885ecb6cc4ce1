#include "app/OrvexApp.h"

wxIMPLEMENT_APP(OrvexApp);
