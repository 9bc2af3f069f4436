// STUB: replaced by person_convert's entry.
int main() { return 0; }
