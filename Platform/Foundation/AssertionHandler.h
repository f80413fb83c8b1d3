// The process's assertion handler: programming errors found at run time (a misconfigured class
// name, a second instance of a singleton) are reported here. The default logs the description
// as an error; tests install their own to record it. Either way the caller goes on and fails
// the operation itself.
#pragma once

using AssertionHandler = void (*)(const char* description);

void HandleAssertionFailure(const char* description);
// Returns the handler it replaces; null restores the default.
AssertionHandler SetAssertionHandler(AssertionHandler handler);
