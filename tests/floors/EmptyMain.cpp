// The program that each floor of the layer is linked into, to show it links alone.
int main() { return 0; }
