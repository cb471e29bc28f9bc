#include "DisplayParameters.h"

bool isDisplayParameterId(const std::string& id) {
    for (const char* display : kDisplayParameterIds)
        if (id == display) return true;
    return false;
}
