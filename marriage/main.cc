// STUB: replaced by marriage_convert's entry.
int main() { return 0; }
