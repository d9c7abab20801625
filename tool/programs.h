#pragma once
// The two programs' entry points, apart from their mains, so that the web
// page's single binary can hold both.

int RunD88Cut(int argc, char* argv[]);
int RunD88Info(int argc, char* argv[]);
