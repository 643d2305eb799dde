// Process entry of the Orvel browser.
int main() {
  return 0;
}
